#pragma once
// The real Application on the test display, fed with real events through the
// game's own loop, frames drawn into the display's back buffer. Over the
// shipped data unless the test mounts folders of its own, with simulated
// joystick devices (none at first) in place of the hardware.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "game/gamesHandler.h"
#include "gui/interactive.h"
#include "input/joystick.h"
#include "menus/menu.h"
#include "support/allegro_env.h"
#include "support/colours.h"
#include "support/events.h"
#include "support/fake_joysticks.h"
#include "support/pixel_count.h"
#include "support/stepping.h"
#include "util/configure.h"

namespace testsupport {

// What the virtual display that the test scripts start measures.
constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;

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

class AppFixture : public ::testing::Test {
 protected:
  AppFixture() {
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
    // The Application goes first: its fonts read files of the mounted folders.
    app.reset();
    // The next test starts from a plain window again.
    al_set_target_backbuffer(display());
    if (al_get_display_flags(display()) & ALLEGRO_FULLSCREEN_WINDOW)
      al_set_display_flag(display(), ALLEGRO_FULLSCREEN_WINDOW, false);
    ALLEGRO_TRANSFORM identity;
    al_identity_transform(&identity);
    al_use_transform(&identity);
    JoystickDevices::install(nullptr);
    mounts.clear();
  }

  static ALLEGRO_DISPLAY* display() { return test_display(); }
  static ALLEGRO_BITMAP* backbuffer() { return al_get_backbuffer(display()); }

  // Adds a folder to the virtual file system, after those mounted before.
  void mount(const std::string& folder) { mounts.push_back(std::make_unique<Mount>(folder)); }
  // The Application, over the shipped data when the test mounted nothing.
  void start() {
    if (mounts.empty()) mount(shipped_data_dir());
    app = std::make_unique<Application>(display(), &settings);
  }

  void send(ALLEGRO_EVENT ev) { testsupport::send(*app, {ev}); }
  // Timer events with no frame after them, as when more events wait in the
  // queue.
  void tick(int n = 1) { ticks(*app, n); }
  // Timer events, each followed by the frame the event loop draws when no
  // other event waits.
  void tick_and_draw(int n = 1) {
    for (int i = 0; i < n; i++) {
      tick();
      frame();
    }
  }
  // The Application's frame, drawn into the back buffer and not shown.
  void frame() { app->draw(); }
  // A frame shown as the event loop shows it. The flip also makes the GL
  // driver run the drawing it has queued: in a long run without flips the
  // queue only grows.
  void show_frame() {
    app->draw();
    al_flip_display();
  }

  void key_down(int code) { send(testsupport::key_down(code)); }
  void key_up(int code) { send(testsupport::key_up(code)); }
  // Down and up again before one tick (a quick finger): the tick sees the
  // press, and the key is no longer held on it.
  void press_and_release_before_tick(int code) {
    key_down(code);
    key_up(code);
    tick();
  }
  // Down for ticks ticks, then up on the next, a frame after every tick.
  void hold_key_for_ticks(int code, int ticks) {
    key_down(code);
    tick_and_draw(ticks);
    key_up(code);
    tick_and_draw();
  }
  // Down on one tick and up on the next, as a key is tapped by hand.
  void press_key_for_one_tick(int code) { hold_key_for_ticks(code, 1); }
  void press_keys_for_one_tick_each(std::initializer_list<int> codes) {
    for (int code : codes) press_key_for_one_tick(code);
  }
  // press_key_for_one_tick with no frames drawn, for long runs.
  void press_key_for_one_tick_undrawn(int code) {
    key_down(code);
    tick();
    key_up(code);
    tick();
  }

  // The mouse to a point of the display, in screen pixels.
  void mouse_to(int x, int y) { send(mouse_axes(x, y)); }
  // A button down and up at where the mouse is, before the next tick.
  void mouse_click(int button) {
    send(mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, button));
    send(mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, button));
  }
  // The display pixel at the centre of the logical point (x, y) on the
  // 640x360 screen, as the current scale and placement show it.
  void screen_point(int x, int y, int& sx, int& sy) { app->to_screen(x, y, sx, sy); }
  // A click of button at the logical point (x, y), handled by the next tick.
  void click_at(int x, int y, int button = 1) {
    int sx, sy;
    screen_point(x, y, sx, sy);
    mouse_to(sx, sy);
    mouse_click(button);
    tick();
  }

  Game* game() { return app->get_games()->get_game(); }
  ALLEGRO_BITMAP* picture() { return app->get_buffer(); }
  // Id of the focused widget of the current menu.
  int focused_id() { return app->get_menu()->get_panel().get_used_but()->get_id(); }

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
    press_and_release_before_tick(key);
    for (int again = 1; again <= 3 && !display_is(w, h); again++) {
      std::cout << "window manager missed the switch; pressing the keys again (" << again << ")\n";
      press_and_release_before_tick(undo);
      press_and_release_before_tick(key);
    }
    al_flip_display();
  }

  FakeJoysticks joysticks;
  Settings settings;
  std::unique_ptr<Application> app;

 private:
  std::vector<std::unique_ptr<Mount>> mounts;
};

}  // namespace testsupport
