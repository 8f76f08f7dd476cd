// What multisampling changes on the screen: the real Application taken
// through every screen on a display made as the game makes it by default (4
// samples per pixel) and on one made as --samples 0 makes it, the screens
// compared pixel by pixel.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/loop.h"
#include "app/main.h"
#include "game/gamesHandler.h"
#include "gui/getfields.h"
#include "gui/interactive.h"
#include "input/joystick.h"
#include "menus/DialogMenu.h"
#include "menus/OptionsJoystickMenu.h"
#include "menus/OptionsKeyboardMenu.h"
#include "menus/mainMenu.h"
#include "support/allegro_env.h"
#include "support/events.h"
#include "support/fake_joysticks.h"
#include "support/game_display.h"
#include "support/pictures.h"
#include "support/stepping.h"
#include "support/traits.h"
#include "util/configure.h"

namespace {

using testsupport::all_pixels;

// Around the quit dialog's box, in logical pixels: the glow's particles
// gather on its focused button's outline and spread a little beyond the box.
constexpr int kGlowMargin = 24;

// One screen as the display showed it: the back buffer after the frame.
struct Shot {
  std::string name;
  // The control: a screen drawn straight onto the display, which the
  // samples must change.
  bool control = false;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  // The quit dialog's box grown by kGlowMargin, in display pixels, when the
  // dialog is open; empty otherwise.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool in_dialog(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The window as the game makes it, with samples per pixel asked as --samples
// asks them; destroyed with the tour.
class SamplesTour {
 public:
  explicit SamplesTour(int samples) : window(samples), display(window.get()), obtained_samples(window.samples()) {}
  ~SamplesTour() {
    app.reset();
    JoystickDevices::install(nullptr);
  }

  // Every screen a player meets, in an order the game reaches them, each one
  // shot once. Two tours differ in nothing but their display: the same
  // events, and rand started from the same seed.
  void run() {
    JoystickDevices::install(&joysticks);
    Joystick::msg_count = 0;
    pad = joysticks.plug();
    std::srand(1);
    app = std::make_unique<Application>(display, &settings);

    step(8);
    shot("the start-up wipe, halfway");
    while (app->get_transition().isTransfering()) step();
    Game* game = app->get_games()->get_game();
    for (int c = 3; c < 20; c += 2)
      for (int r = 0; r < 3; r++) game->add_obst(c * 32.0, (8 + r) * 32.0);
    step(30);
    require(app->get_state() == STATE_GAME, "play");
    shot("play");

    joysticks.plug();
    send(testsupport::display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
    step(2);
    shot("play with the joystick message");
    step(200);

    tap(ALLEGRO_KEY_F1);
    send(testsupport::mouse_axes(301, 203));
    step(5);
    shot("the editor");
    tap(ALLEGRO_KEY_F1);

    tap(ALLEGRO_KEY_ESCAPE);
    require(app->get_dialog() != nullptr, "the quit dialog");
    step(40);
    shot("the quit dialog over play", true);
    tap(ALLEGRO_KEY_ESCAPE);
    require(app->get_dialog() == nullptr, "play after Cancel");

    tap(ALLEGRO_KEY_TAB);
    require(main_menu() != nullptr, "the main menu");
    step(40);
    shot("the main menu with its glow");

    // Continue, Keyboard, Help (button 4).
    tap(ALLEGRO_KEY_DOWN);
    tap(ALLEGRO_KEY_DOWN);
    require(main_menu()->get_panel().get_used_but() == main_menu()->get_button(4), "the Help button");
    tap(ALLEGRO_KEY_ENTER);
    require(main_menu()->get_dialog() != nullptr, "the Help dialog");
    step(40);
    shot("the Help dialog");
    tap(ALLEGRO_KEY_ENTER);
    require(main_menu()->get_dialog() == nullptr, "the main menu after Help");

    app->set_menu(MENU_KEYBOARD);
    step(40);
    OptionsKeyboardMenu* keys = dynamic_cast<OptionsKeyboardMenu*>(app->get_menu());
    require(keys != nullptr, "the keyboard menu");
    shot("the keyboard menu");
    tap(ALLEGRO_KEY_RIGHT);
    tap(ALLEGRO_KEY_ENTER);
    IGetKey* field = dynamic_cast<IGetKey*>(keys->get_panel().get_used_but());
    require(field != nullptr && field->is_capturing(), "a capture field capturing");
    step(40);
    shot("a capture field capturing");
    tap(ALLEGRO_KEY_ESCAPE);

    app->set_menu(MENU_JOYSTICK);
    step(40);
    require(dynamic_cast<OptionsJoystickMenu*>(app->get_menu()) != nullptr, "the joystick menu");
    shot("the joystick menu");

    // A fresh main menu has Continue focused: Enter wipes into a new game.
    app->set_menu(MENU_MAIN);
    step(40);
    tap(ALLEGRO_KEY_ENTER);
    require(app->get_transition().isTransfering(), "the wipe into a new game");
    step(6);
    shot("the wipe from the menu into a new game");
    while (app->get_transition().isTransfering()) step();
    step(20);

    switch_window(true);
    step(5);
    require(app->get_scale() == 3, "full screen at scale 3");
    shot("play, full screen at scale 3");
    tap(ALLEGRO_KEY_ESCAPE);
    require(app->get_dialog() != nullptr, "the quit dialog at full screen");
    step(40);
    shot("the quit dialog over play, full screen at scale 3");
    tap(ALLEGRO_KEY_ESCAPE);
    require(app->get_dialog() == nullptr, "full-screen play after Cancel");
    tap(ALLEGRO_KEY_TAB);
    step(40);
    shot("the main menu, full screen at scale 3");
    tap(ALLEGRO_KEY_ESCAPE);
    switch_window(false);
  }

  testsupport::GameDisplay window;
  ALLEGRO_DISPLAY* const display;
  const int obtained_samples;
  std::vector<Shot> shots;
  std::string failure;  // the screen the tour could not reach

 private:
  void send(ALLEGRO_EVENT ev) { testsupport::send(*app, {ev}); }
  // A tick and the frame the event loop shows after it.
  void step(int n = 1) { testsupport::ticks(*app, n, &frames); }
  // Down on one tick, up on the next.
  void tap(int code) { testsupport::tap(*app, code, &frames); }
  // As RunningApp::switch_window: a window manager that answers late gets
  // the keys again.
  void switch_window(bool on) {
    const int w = on ? 1920 : 640;
    tap(on ? ALLEGRO_KEY_F4 : ALLEGRO_KEY_F3);
    for (int again = 1; again <= 3 && al_get_display_width(display) != w; again++) {
      std::cout << "window manager missed the switch; pressing the keys again (" << again << ")\n";
      tap(on ? ALLEGRO_KEY_F3 : ALLEGRO_KEY_F4);
      tap(on ? ALLEGRO_KEY_F4 : ALLEGRO_KEY_F3);
    }
  }
  // The next frame, read from the back buffer before it is shown.
  void shot(const std::string& name, bool control = false) {
    send(testsupport::timer_event());
    app->draw();
    ALLEGRO_BITMAP* back = al_get_backbuffer(display);
    Shot s{name, control, al_get_bitmap_width(back), al_get_bitmap_height(back), all_pixels(back)};
    if (DialogMenu* dialog = app->get_dialog()) {
      // The dialog is drawn onto the display scaled, without the picture's offset.
      Interactive& box = dialog->get_panel();
      const int k = app->get_scale();
      s.x0 = k * (box.get_x() - kGlowMargin);
      s.y0 = k * (box.get_y() - kGlowMargin);
      s.x1 = k * (box.get_x() + box.get_w() + kGlowMargin);
      s.y1 = k * (box.get_y() + box.get_h() + kGlowMargin);
    }
    shots.push_back(s);
    al_flip_display();
  }
  void require(bool reached, const std::string& what) {
    if (!reached && failure.empty()) failure = what;
  }
  MainMenu* main_menu() { return dynamic_cast<MainMenu*>(app->get_menu()); }

  Settings settings;
  testsupport::FakeJoysticks joysticks;
  ALLEGRO_JOYSTICK* pad = nullptr;
  std::unique_ptr<Application> app;
  Frames frames;
};

// Saves a shot as PNG next to the test output, to be looked at.
void save(const Shot& s, const std::string& prefix) { testsupport::save_pixels(s.width, s.height, s.pixels, prefix, s.name); }

// Everything the game draws goes into its picture, which has one sample per
// pixel whatever the display has, and is copied to the display unblended:
// those pixels cannot depend on the display's samples. The quit dialog over
// play is the one thing drawn straight onto the display, and there its
// outline does come out a little differently (its glow is added as one
// picture, whole pixels); nothing outside its box may.
TEST_WITH(testsupport::kWindowManager, Samples, EveryScreenShowsTheSamePixelsWithFourSamplesAndWithNoneButTheQuitDialog) {
  testsupport::Mount data(testsupport::shipped_data_dir());
  // One display at a time: each tour's Application loads its resources
  // afresh on its own display and gives them back before the next.
  std::vector<Shot> with, without;
  {
    SamplesTour four(kDefaultSamples);
    ASSERT_NE(four.display, nullptr);
    // Without multisampling from the driver the comparison would prove nothing.
    ASSERT_EQ(four.obtained_samples, kDefaultSamples) << "the display was not made with 4 samples per pixel";
    four.run();
    ASSERT_EQ(four.failure, "") << "the tour with 4 samples did not reach " << four.failure;
    with = four.shots;
  }
  {
    SamplesTour none(0);
    ASSERT_NE(none.display, nullptr);
    ASSERT_EQ(none.obtained_samples, 0);
    none.run();
    ASSERT_EQ(none.failure, "") << "the tour without multisampling did not reach " << none.failure;
    without = none.shots;
  }
  ASSERT_EQ(with.size(), without.size());
  int controls = 0;
  for (size_t i = 0; i < with.size(); i++) {
    const Shot& a = with[i];
    ASSERT_EQ(a.pixels.size(), without[i].pixels.size()) << a.name;
    const testsupport::PictureDiff d = testsupport::compare_pictures(a.pixels, without[i].pixels);
    ASSERT_FALSE(d.refused) << a.name << ": a shot could not be read back";
    int outside = 0;
    for (int y = 0; y < a.height; y++)
      for (int x = 0; x < a.width; x++) {
        const size_t at = size_t(y) * a.width + x;
        if (a.pixels[at] != without[i].pixels[at] && !a.in_dialog(x, y)) outside++;
      }
    std::cout << a.name << " (" << a.width << "x" << a.height << "): " << d.pixels << " pixels differ, by up to "
              << d.largest << "; " << outside << " of them outside the quit dialog\n";
    EXPECT_EQ(outside, 0) << a.name;
    // The control: drawn straight onto the display, the dialog's outline is
    // smoothed by the samples, so the two displays really differ in them.
    if (a.control) {
      controls++;
      EXPECT_GT(d.pixels, 0) << a.name << ": no sign of multisampling";
    }
    if (outside) {
      save(with[i], "samples4_");
      save(without[i], "samples0_");
    }
  }
  EXPECT_GT(controls, 0) << "no control shot: the comparison has nothing to show it could see multisampling";
}

}  // namespace
