#pragma once
// The real Application on the test display, driven the way the event loop
// drives it: real events through update, frames through draw into the
// display's back buffer. The shipped data is mounted so the font loads, and
// simulated joystick devices stand in for the hardware (none at first).
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

#include "app/application.h"
#include "app/configure.h"
#include "game/gamesHandler.h"
#include "game/rgba_checks.h"
#include "input/joystick.h"
#include "support/allegro_env.h"
#include "support/events.h"
#include "support/fake_joysticks.h"
#include "support/pixel_count.h"

namespace testsupport {

// What the virtual display that the test scripts start measures.
constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;

inline bool is_green(const Rgba& c) { return c.g >= 200 && c.r <= 60 && c.b <= 60; }
inline bool is_black(const Rgba& c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// Columns [first, last] holding pixels for which pred holds, within rows
// [y0, y1); first is -1 when there are none.
struct Columns {
  int first = -1;
  int last = -1;
};
inline Columns columns_where(ALLEGRO_BITMAP* bmp, int y0, int y1,
                             const std::function<bool(const Rgba&)>& pred) {
  const int w = al_get_bitmap_width(bmp);
  Columns cols;
  ALLEGRO_LOCKED_REGION* lock =
      al_lock_bitmap_region(bmp, 0, y0, w, y1 - y0, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
  if (!lock) return cols;
  for (int x = 0; x < w; x++)
    for (int y = y0; y < y1; y++)
      if (pred(pixel(bmp, x, y))) {
        if (cols.first < 0) cols.first = x;
        cols.last = x;
        break;
      }
  al_unlock_bitmap(bmp);
  return cols;
}

// A line of thickness 2 covers the pixels within one of its ideal position.
inline bool green_near(ALLEGRO_BITMAP* bmp, int x, int y) {
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++)
      if (is_green(pixel(bmp, x + dx, y + dy))) return true;
  return false;
}

class RunningApp : public ::testing::Test {
 protected:
  void SetUp() override {
    data = std::make_unique<Mount>(shipped_data_dir());
    JoystickDevices::install(&joysticks);
    Joystick::msg_count = 0;
    al_set_target_backbuffer(display());
  }

  void TearDown() override {
    if (HasFailure() && app && app->get_buffer()) {
      const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      save_picture(app->get_buffer(), name + "_picture");
      save_picture(al_get_backbuffer(display()), name + "_frame");
    }
    app.reset();
    // The next test starts from a plain window again.
    al_set_target_backbuffer(display());
    if (al_get_display_flags(display()) & ALLEGRO_FULLSCREEN_WINDOW)
      al_set_display_flag(display(), ALLEGRO_FULLSCREEN_WINDOW, false);
    ALLEGRO_TRANSFORM identity;
    al_identity_transform(&identity);
    al_use_transform(&identity);
    JoystickDevices::install(nullptr);
    data.reset();
  }

  static ALLEGRO_DISPLAY* display() { return test_display(); }
  static ALLEGRO_BITMAP* backbuffer() { return al_get_backbuffer(display()); }

  void start() { app = std::make_unique<Application>(display(), &settings); }
  void send(ALLEGRO_EVENT ev) { app->update(&ev); }
  void tick(int n = 1) {
    for (int i = 0; i < n; i++) send(timer_event());
  }
  void key_down(int code) { send(testsupport::key_down(code)); }
  void key_up(int code) { send(testsupport::key_up(code)); }
  // Down and up between two ticks, then the tick that handles it.
  void press(int code) {
    key_down(code);
    key_up(code);
    tick();
  }
  void mouse_to(int x, int y) { send(mouse_axes(x, y)); }
  void mouse_click(int button) {
    send(mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, button));
    send(mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, button));
  }
  void frame() { app->draw(); }
  Game* game() { return app->get_games()->get_game(); }
  ALLEGRO_BITMAP* picture() { return app->get_buffer(); }

  bool display_is(int w, int h) {
    return al_get_display_width(display()) == w && al_get_display_height(display()) == h;
  }

  // F4 (on) or F3 (off), handled by one tick. The window manager normally
  // resizes the window while Allegro waits for it; on a loaded machine it can
  // answer after Allegro has stopped waiting, and the window then snaps back
  // to its old size (measured with a stalled window manager: full screen
  // flashes up and the window returns to 640x360, which is also the size
  // Allegro reports). A player would simply press the keys again, and so does
  // this, a few times, before the caller checks the outcome. Ends with a flip,
  // as every frame of the game does, so the back buffer takes the new size.
  void switch_window(bool on) {
    const int key = on ? ALLEGRO_KEY_F4 : ALLEGRO_KEY_F3;
    const int undo = on ? ALLEGRO_KEY_F3 : ALLEGRO_KEY_F4;
    const int w = on ? kScreenW : 640, h = on ? kScreenH : 360;
    press(key);
    for (int again = 1; again <= 3 && !display_is(w, h); again++) {
      std::cout << "window manager missed the switch; pressing the keys again (" << again << ")\n";
      press(undo);
      press(key);
    }
    al_flip_display();
  }

  Settings settings;
  FakeJoysticks joysticks;
  std::unique_ptr<Mount> data;
  std::unique_ptr<Application> app;
};

}  // namespace testsupport
