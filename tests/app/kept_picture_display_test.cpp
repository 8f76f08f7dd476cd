// Frames that keep what has not changed since the last one: the real
// Application taken through a tour twice, once as the game draws and once
// drawing every frame whole, and every frame compared byte for byte.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/loop.h"
#include "app/main.h"
#include "game/gamesHandler.h"
#include "gui/getfields.h"
#include "gui/interactive.h"
#include "input/joystick.h"
#include "menus/DialogMenu.h"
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

struct Frame {
  std::string where;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// One tour on a window made as the game makes it with the given samples per
// pixel; the frames as the display showed them, read from the back buffer
// before each flip.
class Tour {
 public:
  // Called with each frame as it is taken; the frame is the sink's to keep.
  using Sink = std::function<void(Frame&&)>;

  Tour(int samples, bool full_redraw, Sink sink)
      : full_redraw(full_redraw), window(samples), display(window.get()), taken(*this) {
    this->sink = std::move(sink);
  }
  ~Tour() {
    app.reset();
    JoystickDevices::install(nullptr);
  }

  // Two tours differ in nothing but the full-redraw switch: the same events,
  // and rand started from the same seed.
  void run() {
    JoystickDevices::install(&joysticks);
    Joystick::msg_count = 0;
    std::srand(1);
    app = std::make_unique<Application>(display, &settings);
    app->set_full_redraw(full_redraw);

    // The first tick starts a new game behind a wipe.
    where = "the start-up wipe";
    step();
    require(app->get_transition().isTransfering(), "the start-up wipe");
    while (app->get_transition().isTransfering()) step();
    where = "play";
    Game* game = app->get_games()->get_game();
    for (int c = 3; c < 20; c += 2)
      for (int r = 0; r < 3; r++) game->add_obst(c * 32.0, (8 + r) * 32.0);
    step(10);

    where = "play with the joystick message";
    joysticks.plug();
    send(testsupport::display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
    step(3);

    // The quit dialog freezes the game under it; its focus moves to Cancel
    // and back, and it closes; the game runs on.
    where = "the quit dialog";
    tap(ALLEGRO_KEY_ESCAPE);
    require(app->get_dialog() != nullptr, "the quit dialog");
    step(25);
    tap(ALLEGRO_KEY_RIGHT);
    step(8);
    tap(ALLEGRO_KEY_LEFT);
    step(4);
    where = "play after the quit dialog";
    tap(ALLEGRO_KEY_ESCAPE);
    require(app->get_dialog() == nullptr, "play after Cancel");
    step(3);
    // Opened again at once: the game ran in between.
    where = "the quit dialog again";
    tap(ALLEGRO_KEY_ESCAPE);
    require(app->get_dialog() != nullptr, "the quit dialog again");
    step(3);
    // Closed, a tick of play, and opened again, with no frame drawn in
    // between, as when ticks pile up: the game under it has moved on.
    where = "the quit dialog closed and opened between two frames";
    send(testsupport::key_down(ALLEGRO_KEY_ESCAPE));
    tick_only();
    send(testsupport::key_up(ALLEGRO_KEY_ESCAPE));
    tick_only();
    send(testsupport::key_down(ALLEGRO_KEY_ESCAPE));
    tick_only();
    require(app->get_dialog() != nullptr, "the quit dialog opened between two frames");
    send(testsupport::key_up(ALLEGRO_KEY_ESCAPE));
    step(3);
    tap(ALLEGRO_KEY_ESCAPE);

    // The particles gather on Continue, then follow the focus down.
    where = "the main menu";
    tap(ALLEGRO_KEY_TAB);
    require(main_menu() != nullptr, "the main menu");
    step(30);
    tap(ALLEGRO_KEY_DOWN);
    step(6);
    tap(ALLEGRO_KEY_RIGHT);
    step(6);
    tap(ALLEGRO_KEY_DOWN);
    require(main_menu()->get_panel().get_used_but() == main_menu()->get_button(4), "the Help button");
    step(20);

    where = "focus lost and regained over the main menu";
    send(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_OUT));
    step(2);
    send(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_IN));
    step(2);

    where = "the Help dialog";
    tap(ALLEGRO_KEY_ENTER);
    require(main_menu()->get_dialog() != nullptr, "the Help dialog");
    step(25);
    tap(ALLEGRO_KEY_ENTER);
    require(main_menu()->get_dialog() == nullptr, "the main menu after Help");
    where = "the main menu after Help";
    step(10);

    // The rows scroll with the focus; a field captures a key, and the
    // particles move beside it and back.
    where = "the keyboard menu";
    app->set_menu(MENU_KEYBOARD);
    step(25);
    OptionsKeyboardMenu* keys = dynamic_cast<OptionsKeyboardMenu*>(app->get_menu());
    require(keys != nullptr, "the keyboard menu");
    tap(ALLEGRO_KEY_RIGHT);
    step(4);
    tap(ALLEGRO_KEY_DOWN);
    step(22);
    where = "a capture field capturing";
    tap(ALLEGRO_KEY_ENTER);
    IGetKey* field = keys ? dynamic_cast<IGetKey*>(keys->get_panel().get_used_but()) : nullptr;
    require(field != nullptr && field->is_capturing(), "a capture field capturing");
    step(25);
    where = "a capture field after its key";
    tap(ALLEGRO_KEY_Q);
    step(25);

    // Continue is focused in a fresh main menu: Enter wipes into a new game.
    where = "the main menu before the wipe";
    app->set_menu(MENU_MAIN);
    step(25);
    where = "the wipe into a new game";
    tap(ALLEGRO_KEY_ENTER);
    require(app->get_transition().isTransfering(), "the wipe into a new game");
    while (app->get_transition().isTransfering()) step();
    where = "play after the wipe";
    step(3);

    where = "full screen";
    switch_window(true);
    require(app->get_scale() == 3, "full screen at scale 3");
    step(2);
    where = "the main menu at full screen";
    tap(ALLEGRO_KEY_TAB);
    step(12);
    where = "the main menu back in a window";
    switch_window(false);
    step(4);
    where = "quitting";
    tap(ALLEGRO_KEY_ESCAPE);
    step(2);
  }

  std::string failure;  // what the tour could not reach
  int frames = 0;

 private:
  // The frames the loop shows, each taken from the back buffer before the flip.
  class Taken : public Frames {
   public:
    explicit Taken(Tour& tour) : tour(tour) {}
    void show(Application& app) override {
      app.draw();
      ALLEGRO_BITMAP* back = al_get_backbuffer(tour.display);
      Frame f{std::to_string(tour.frames++) + ", " + tour.where, al_get_bitmap_width(back),
              al_get_bitmap_height(back), testsupport::all_pixels(back)};
      tour.sink(std::move(f));
      al_flip_display();
    }

   private:
    Tour& tour;
  };

  void send(ALLEGRO_EVENT ev) { testsupport::send(*app, {ev}); }
  // Ticks, each with the frame the event loop draws after it, taken.
  void step(int n = 1) { testsupport::ticks(*app, n, &taken); }
  // A tick whose frame the event loop skips.
  void tick_only() { testsupport::ticks(*app, 1); }
  // Down on one tick, up on the next.
  void tap(int code) { testsupport::tap(*app, code, &taken); }
  // A window manager that answers late gets the keys again.
  void switch_window(bool on) {
    const int w = on ? 1920 : 640;
    tap(on ? ALLEGRO_KEY_F4 : ALLEGRO_KEY_F3);
    for (int again = 1; again <= 3 && al_get_display_width(display) != w; again++) {
      std::cout << "window manager missed the switch; pressing the keys again (" << again << ")\n";
      tap(on ? ALLEGRO_KEY_F3 : ALLEGRO_KEY_F4);
      tap(on ? ALLEGRO_KEY_F4 : ALLEGRO_KEY_F3);
    }
  }
  void require(bool reached, const std::string& what) {
    if (!reached && failure.empty()) failure = what;
  }
  MainMenu* main_menu() { return dynamic_cast<MainMenu*>(app->get_menu()); }

  bool full_redraw;
  testsupport::GameDisplay window;

 public:
  ALLEGRO_DISPLAY* const display;

 private:
  Sink sink;
  std::string where;
  Settings settings;
  testsupport::FakeJoysticks joysticks;
  std::unique_ptr<Application> app;
  Taken taken;
};

// Saves a frame as PNG next to the test output, to be looked at.
void save(const Frame& f, const std::string& prefix) {
  testsupport::save_pixels(f.width, f.height, f.pixels, prefix, f.where);
}

// The tour drawn whole, then as the game draws it, every frame compared.
void compare_tours(int samples) {
  testsupport::Mount data(testsupport::shipped_data_dir());
  std::vector<Frame> whole;
  {
    Tour tour(samples, true, [&](Frame&& f) { whole.push_back(std::move(f)); });
    ASSERT_NE(tour.display, nullptr);
    tour.run();
    ASSERT_EQ(tour.failure, "") << "drawing whole, the tour did not reach " << tour.failure;
  }
  size_t at = 0;
  int differing_frames = 0;
  {
    Tour tour(samples, false, [&](const Frame& f) {
      ASSERT_LT(at, whole.size()) << "more frames kept than drawn whole";
      const Frame& w = whole[at++];
      ASSERT_EQ(f.where, w.where);
      ASSERT_EQ(f.pixels.size(), w.pixels.size()) << f.where;
      const testsupport::PictureDiff d = testsupport::compare_pictures(f.pixels, w.pixels);
      ASSERT_FALSE(d.refused) << "frame " << f.where << ": the back buffer could not be read";
      EXPECT_EQ(d.pixels, 0) << "frame " << f.where << ": " << d.pixels << " pixels differ, by up to " << d.largest;
      // The first few differing frames, both ways.
      if (d.pixels && ++differing_frames <= 3) {
        save(f, "kept_");
        save(w, "whole_");
      }
    });
    ASSERT_NE(tour.display, nullptr);
    tour.run();
    ASSERT_EQ(tour.failure, "") << "keeping pictures, the tour did not reach " << tour.failure;
  }
  EXPECT_EQ(at, whole.size()) << "fewer frames kept than drawn whole";
  std::cout << whole.size() << " frames compared, " << differing_frames << " differ\n";
}

TEST_WITH(testsupport::kWindowManager, KeptPicture, EveryFrameOfATourIsTheSameAsDrawnWhole) {
  compare_tours(kDefaultSamples);
}

// Without multisampling the picture is blitted onto the screen, not drawn,
// in a window and at full screen alike.
TEST_WITH(testsupport::kWindowManager, KeptPicture, EveryFrameOfATourIsTheSameAsDrawnWholeWithoutMultisampling) {
  compare_tours(0);
}

}  // namespace
