// The application's input side, with the real Application fed real events:
// how it starts, where events go, what losing the focus and a joystick being
// plugged do, how the mouse is mapped through the full-screen scale, F4/F3,
// and the joystick message on top of every frame.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "media/resources.h"
#include "support/app_fixture.h"
#include "support/control_state.h"
#include "support/traits.h"

using testsupport::Rgba;
using testsupport::state;

namespace {

class AppInput : public testsupport::AppFixture {};

TEST_F(AppInput, FirstTickStartsPlayBehindASixteenTickWipeFromTheWhitePicture) {
  ALLEGRO_JOYSTICK* pad = joysticks.plug();
  start();
  EXPECT_EQ(GamesHandler::app, app.get());
  EXPECT_NE(ResourceManager::resMan, nullptr);
  EXPECT_EQ(app->get_actions().get_num_joys(), 1) << "joysticks connected at start are picked up";
  EXPECT_EQ(app->get_actions().get_joy(0)->get_identity(), pad);
  EXPECT_EQ(app->get_state(), STATE_NEW_GAME);

  tick();
  EXPECT_EQ(app->get_state(), STATE_GAME);
  EXPECT_TRUE(app->get_transition().isTransfering());
  // The new game already ran its first tick.
  EXPECT_DOUBLE_EQ(game()->get_scroll(), -0.8);
  frame();
  EXPECT_EQ(testsupport::pixel(backbuffer(), 320, 340), (Rgba{255, 255, 255, 255}))
      << "still the old picture";

  for (int t = 2; t <= 15; t++) {
    tick();
    frame();
    ASSERT_TRUE(app->get_transition().isTransfering()) << "tick " << t;
  }
  EXPECT_EQ(testsupport::pixel(backbuffer(), 320, 340), (Rgba{255, 255, 255, 255}))
      << "the bottom turns last";
  tick();
  EXPECT_FALSE(app->get_transition().isTransfering());
  frame();
  EXPECT_EQ(testsupport::pixel(backbuffer(), 320, 340), (Rgba{0, 255, 255, 255})) << "the game's own picture";
  EXPECT_EQ(testsupport::pixel(backbuffer(), 320, 10), (Rgba{0, 255, 255, 255}));
}

TEST_F(AppInput, TheResourceManagerGoesWithTheApplicationThatMadeIt) {
  start();
  ASSERT_NE(ResourceManager::resMan, nullptr);
  app.reset();
  EXPECT_EQ(ResourceManager::resMan, nullptr) << "its fonts must not outlive the file system";

  ResourceManager* before = new ResourceManager;
  ResourceManager::resMan = before;
  start();
  tick();
  app.reset();
  EXPECT_EQ(ResourceManager::resMan, before) << "one it did not make is left alone";
  delete before;
  ResourceManager::resMan = nullptr;
}

TEST_F(AppInput, InputBetweenTicksReachesTheKeyboardTheMouseAndEveryJoystickAtTheNextTick) {
  ALLEGRO_JOYSTICK* pads[] = {joysticks.plug(), joysticks.plug()};
  start();
  tick();
  ASSERT_EQ(app->get_actions().get_num_joys(), 2);

  key_down(ALLEGRO_KEY_RIGHT);
  mouse_to(100, 50);
  send(testsupport::mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1));
  send(testsupport::mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 2));
  send(testsupport::joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pads[0], 0));
  send(testsupport::joy_axis(pads[1], 0, 1, -1.0f));
  // Events only record; nothing is published before the tick.
  EXPECT_EQ(state(app->get_keyboard().get_key1(KEY_RIGHT)), testsupport::kUp);
  EXPECT_EQ(state(app->get_mouse().get_left()), testsupport::kUp);
  EXPECT_EQ(app->get_mouse().get_x(), 100) << "the window is unscaled";
  EXPECT_EQ(app->get_mouse().get_y(), 50);

  tick();
  Keyboard& kb = app->get_keyboard();
  Mouse& mouse = app->get_mouse();
  ActionManager& actions = app->get_actions();
  EXPECT_EQ(state(kb.get_key1(KEY_RIGHT)), testsupport::kJustPressed);
  EXPECT_EQ(state(mouse.get_left()), testsupport::kJustPressed);
  EXPECT_EQ(state(mouse.get_right()), testsupport::kJustPressed);
  for (int i = 0; i < 2; i++) {
    Joystick* j = actions.get_joy(i);
    const bool first = j->get_identity() == pads[0];
    EXPECT_EQ(state(j->get_btn(JOY_A)), first ? testsupport::kJustPressed : testsupport::kUp) << "pad " << i;
    EXPECT_EQ(state(j->get_btn(JOY_UP)), first ? testsupport::kUp : testsupport::kJustPressed) << "pad " << i;
  }
  EXPECT_TRUE(actions.held(ACTION_RIGHT));
  EXPECT_TRUE(actions.held(ACTION_A));
  EXPECT_TRUE(actions.held(ACTION_UP));
  // The game read the same tick's input: the player started running.
  EXPECT_GT(game()->get_ply()->get_hspeed(), 0.0);
}

TEST_F(AppInput, LosingTheFocusReleasesEveryHeldKeyButtonAndJoystickInputAtOnce) {
  ALLEGRO_JOYSTICK* pads[] = {joysticks.plug(), joysticks.plug()};
  start();
  tick();
  key_down(ALLEGRO_KEY_RIGHT);
  key_down(ALLEGRO_KEY_S);
  send(testsupport::mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1));
  send(testsupport::mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 2));
  for (ALLEGRO_JOYSTICK* pad : pads) {
    send(testsupport::joy_axis(pad, 0, 0, 1.0f));
    send(testsupport::joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 1));
  }
  tick(3);
  ActionManager& actions = app->get_actions();
  for (ACTION_TYPE a : {ACTION_RIGHT, ACTION_A, ACTION_B}) ASSERT_TRUE(actions.held(a)) << "action " << a;

  // The key-up and button-up events go to whichever window has the focus now.
  send(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_OUT));
  tick();
  Keyboard& kb = app->get_keyboard();
  EXPECT_EQ(state(kb.get_key1(KEY_RIGHT)), testsupport::kJustReleased);
  EXPECT_EQ(state(kb.get_key1(KEY_A)), testsupport::kJustReleased);
  EXPECT_EQ(state(kb.get_any()), testsupport::kJustReleased);
  EXPECT_EQ(state(app->get_mouse().get_left()), testsupport::kJustReleased);
  EXPECT_EQ(state(app->get_mouse().get_right()), testsupport::kJustReleased);
  for (int i = 0; i < actions.get_num_joys(); i++) {
    Joystick* j = actions.get_joy(i);
    EXPECT_EQ(state(j->get_btn(JOY_B)), testsupport::kJustReleased) << "pad " << i;
    EXPECT_EQ(state(j->get_btn(JOY_RIGHT)), testsupport::kJustReleased) << "pad " << i;
    EXPECT_EQ(state(j->get_any()), testsupport::kJustReleased) << "pad " << i;
  }
  for (int a = ACTION_ANY; a < ACTION_COUNT; a++)
    EXPECT_FALSE(actions.held(static_cast<ACTION_TYPE>(a))) << "action " << a;

  // Nothing comes back by itself once the focus returns.
  send(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_IN));
  tick();
  for (int a = ACTION_ANY; a < ACTION_COUNT; a++)
    EXPECT_FALSE(actions.held(static_cast<ACTION_TYPE>(a))) << "action " << a;
  EXPECT_EQ(state(app->get_mouse().get_left()), testsupport::kUp);
}

TEST_F(AppInput, AJoystickPluggedInOrOutUpdatesTheListAndStartsTheMessageWhateverTheState) {
  start();
  tick();
  ActionManager& actions = app->get_actions();
  ASSERT_EQ(actions.get_num_joys(), 0);

  struct Step {
    const char* state;
    std::function<void()> enter;
    bool plug;
  };
  ALLEGRO_JOYSTICK* pad = nullptr;
  const Step steps[] = {
      {"game", [] {}, true},
      {"menu requested", [&] { app->set_menu(MENU_KEYBOARD); }, false},
      {"menu", [&] { app->set_app_state(STATE_MENU, false); }, true},
      {"quitting behind a wipe", [&] { app->set_app_state(STATE_QUIT, true); }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.state);
    s.enter();
    if (!s.plug)
      joysticks.unplug(pad);
    else if (pad)
      joysticks.replug(pad);
    else
      pad = joysticks.plug();
    // Frames count the running message down; the event starts it over.
    Joystick::start_msg("ADDED JOYSTICK");
    frame();
    frame();
    ASSERT_EQ(actions.get_num_joys(), s.plug ? 0 : 1) << "devices are read only on the event";

    send(testsupport::display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
    EXPECT_EQ(actions.get_num_joys(), s.plug ? 1 : 0);
    EXPECT_STREQ(Joystick::msg_text, "Joystick plugin/out detected.");
    EXPECT_EQ(Joystick::msg_count, Joystick::msg_delay);
    tick();
    EXPECT_FALSE(app->done);
  }
  // The device that came back is in use again.
  joysticks.replug(pad);
  send(testsupport::display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
  send(testsupport::joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 0));
  tick();
  EXPECT_TRUE(actions.held(ACTION_A));
}

// The hot-plug message: green text with a black rim at (4, 4), in the
// display's own coordinates.
class AppJoystickMessage : public testsupport::AppFixture {
 protected:
  std::string text() {
    return std::string(Joystick::msg_text) + " Num joysticks: " + std::to_string(joysticks.count());
  }
  int text_width() {
    ALLEGRO_FONT* font = ResourceManager::resMan->get_fnt(kGameFontPath, kGameFontSize);
    return al_get_text_width(font, text().c_str());
  }
  int text_height() {
    return al_get_font_line_height(ResourceManager::resMan->get_fnt(kGameFontPath, kGameFontSize));
  }
};

TEST_F(AppJoystickMessage, IsDrawnLastOverThePictureInEveryState) {
  start();
  struct Case {
    const char* state;
    std::function<void()> enter;
  };
  const Case cases[] = {
      {"game behind the start wipe", [&] { tick(); }},
      {"game", [&] { tick(20); }},
      {"menu requested, the picture kept", [&] { app->set_menu(MENU_MAIN); }},
      {"quit cross", [&] { app->set_app_state(STATE_QUIT, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    c.enter();
    joysticks.plug();
    send(testsupport::display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
    frame();
    const int w = text_width(), h = text_height();
    ASSERT_GT(w, 100);
    // Above the level band, so the picture there is one flat colour.
    EXPECT_EQ(testsupport::count_pixels(picture(), 0, 0, 640, h + 8, testsupport::is_green), 0)
        << "the message is not part of the picture";
    EXPECT_GT(testsupport::count_pixels(backbuffer(), 0, 0, 640, h + 8, testsupport::is_green), 50);
    EXPECT_GT(testsupport::count_pixels(backbuffer(), 0, 0, 640, h + 8, testsupport::is_black), 50)
        << "the rim";
    testsupport::Columns green = testsupport::columns_where(backbuffer(), 0, h + 8, testsupport::is_green);
    EXPECT_NEAR(green.first, 4, 3);
    EXPECT_NEAR(green.last, 4 + w, 4) << text();
  }
}

TEST_F_WITH(testsupport::kWindowManager, AppJoystickMessage, InFullScreenItIsScaledWithTheDisplayButNotMovedByTheMargins) {
  // A logical screen that leaves margins on 1920x1080: scale 2, offsets (21, 12).
  settings.set_screensize(918, 516);
  start();
  tick(20);
  switch_window(true);
  ASSERT_EQ(app->get_scale(), 2);
  ASSERT_EQ(app->get_offset_x(), 21);
  ASSERT_EQ(app->get_offset_y(), 12);

  // The picture begins at (42, 24) on the display.
  frame();
  EXPECT_EQ(testsupport::pixel(backbuffer(), 41, 23), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(testsupport::pixel(backbuffer(), 42, 24), (Rgba{0, 255, 255, 255}));

  // The message begins at (8, 8), partly in the black margin above the picture.
  joysticks.plug();
  send(testsupport::display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
  frame();
  const int w = text_width(), h = text_height();
  EXPECT_GT(testsupport::count_pixels(backbuffer(), 0, 0, 1920, 24, testsupport::is_green), 20)
      << "in the top margin";
  testsupport::Columns green =
      testsupport::columns_where(backbuffer(), 0, 2 * (h + 8), testsupport::is_green);
  EXPECT_NEAR(green.first, 8, 4);
  EXPECT_NEAR(green.last, 2 * (4 + w), 8) << "twice as wide as in the window";
}

// A frame clears the screen only where the picture leaves it uncovered: in a
// window and in full screen that the picture fills, the picture replaces
// every pixel; in the margins of full screen the screen is black. Whatever
// the frame before left (magenta here) never shows.
TEST_F_WITH(testsupport::kWindowManager, AppInput, NothingOfTheFrameBeforeShowsInThePictureOrTheMargins) {
  auto magenta = [](const Rgba& c) { return c.r == 255 && c.g == 0 && c.b == 255; };
  auto stale_frame = [&] {
    al_set_target_backbuffer(display());
    al_clear_to_color(al_map_rgb(255, 0, 255));
    frame();
  };
  start();
  tick(20);
  stale_frame();
  EXPECT_EQ(testsupport::count_pixels(backbuffer(), 0, 0, 640, 360, magenta), 0) << "in a window";
  switch_window(true);
  ASSERT_TRUE(display_is(1920, 1080));
  stale_frame();
  EXPECT_EQ(testsupport::count_pixels(backbuffer(), 0, 0, 1920, 1080, magenta), 0) << "full screen, filled";
  switch_window(false);
  app.reset();

  // A logical screen that leaves margins on 1920x1080: scale 2, offsets (21, 12).
  settings.set_screensize(918, 516);
  start();
  tick(20);
  switch_window(true);
  ASSERT_EQ(app->get_offset_x(), 21);
  stale_frame();
  EXPECT_EQ(testsupport::count_pixels(backbuffer(), 0, 0, 1920, 1080, magenta), 0) << "full screen with margins";
  EXPECT_EQ(testsupport::count_pixels(backbuffer(), 0, 0, 42, 1080, testsupport::is_black), 42 * 1080)
      << "the left margin";
}

TEST_F_WITH(testsupport::kWindowManager, AppInput, MousePositionsAreMappedThroughTheScaleAndTheMarginsOntoThePicture) {
  // A logical screen that leaves margins on 1920x1080: scale 2, offsets (21, 12),
  // as a 640x360 screen has on a 1366x768 display.
  settings.set_screensize(918, 516);
  start();
  tick(20);
  switch_window(true);
  ASSERT_TRUE(display_is(testsupport::kScreenW, testsupport::kScreenH));
  ASSERT_EQ(app->get_scale(), 2);
  ASSERT_EQ(app->get_offset_x(), 21);
  ASSERT_EQ(app->get_offset_y(), 12);

  // The picture's top-left pixel covers (42, 24) to (43, 25) on the display,
  // its bottom-right one ends at (1877, 1055); the margins lie outside it.
  struct Case {
    int x, y, lx, ly;
  } cases[] = {
      {42, 24, 0, 0},   {43, 25, 0, 0},         {44, 27, 1, 1},
      {0, 0, -21, -12}, {1877, 1055, 917, 515}, {1919, 1079, 938, 527},
  };
  for (const Case& c : cases) {
    mouse_to(c.x, c.y);
    EXPECT_EQ(app->get_mouse().get_x(), c.lx) << "display " << c.x << ", " << c.y;
    EXPECT_EQ(app->get_mouse().get_y(), c.ly) << "display " << c.x << ", " << c.y;
  }

  // The logical corners are where the picture is drawn.
  frame();
  const Rgba cyan{0, 255, 255, 255}, black{0, 0, 0, 255};
  EXPECT_EQ(testsupport::pixel(backbuffer(), 42, 24), cyan);
  EXPECT_EQ(testsupport::pixel(backbuffer(), 41, 24), black);
  EXPECT_EQ(testsupport::pixel(backbuffer(), 42, 23), black);
  EXPECT_EQ(testsupport::pixel(backbuffer(), 1877, 1055), cyan);
  EXPECT_EQ(testsupport::pixel(backbuffer(), 1878, 1055), black);
  EXPECT_EQ(testsupport::pixel(backbuffer(), 1877, 1056), black);
}

// A full screen whose shape is not the picture's shows black margins beside
// or above and below the picture. Once the level has scrolled, the level
// position under a margin lies inside the level, yet nothing of it is shown
// there: a click in a margin adds no block and moves no player, also right
// after the pointer came from the picture. The same clicks on the picture's
// edge pixels next to the margins do both.
TEST_F_WITH(testsupport::kWindowManager, AppInput, EditorClicksInTheBlackMarginsAddNoBlockAndMoveNoPlayer) {
  struct Point {
    int x, y;
  };
  struct Shape {
    const char* name;
    int screen_w, screen_h;
    int offset_x, offset_y;
    // Display pixels in the margins, each with its neighbour on the picture.
    std::vector<std::pair<Point, Point>> margins;
  };
  // At scale 3 on 1920x1080: 600x360 leaves 60 pixels at each side, 640x340
  // 30 above and below.
  const Shape shapes[] = {
      {"side margins", 600, 360, 20, 0,
       {{{59, 540}, {60, 540}}, {{0, 300}, {60, 300}}, {{1860, 540}, {1859, 540}}, {{1919, 700}, {1859, 700}}}},
      {"top and bottom margins", 640, 340, 0, 10,
       {{{960, 29}, {960, 30}}, {{500, 0}, {500, 30}}, {{960, 1050}, {960, 1049}}, {{1400, 1079}, {1400, 1049}}}},
  };
  const Rgba black{0, 0, 0, 255};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    settings.set_screensize(shape.screen_w, shape.screen_h);
    start();
    tick(200);
    switch_window(true);
    ASSERT_TRUE(display_is(testsupport::kScreenW, testsupport::kScreenH));
    ASSERT_EQ(app->get_scale(), 3);
    ASSERT_EQ(app->get_offset_x(), shape.offset_x);
    ASSERT_EQ(app->get_offset_y(), shape.offset_y);
    press_and_release_before_tick(ALLEGRO_KEY_F1);
    ASSERT_TRUE(game()->is_edit_mode());
    ASSERT_LE(game()->get_scroll(), -150.0) << "the level has scrolled";
    frame();

    Player* ply = game()->get_ply();
    for (const auto& [margin, edge] : shape.margins) {
      SCOPED_TRACE(::testing::Message() << "margin pixel " << margin.x << ", " << margin.y);
      ASSERT_EQ(testsupport::pixel(backbuffer(), margin.x, margin.y), black) << "a margin";
      ASSERT_NE(testsupport::pixel(backbuffer(), edge.x, edge.y), black) << "the picture";
      const int blocks = game()->get_obst_count();
      const double px = ply->get_x(), py = ply->get_y();
      for (int button : {1, 2}) {
        mouse_to(edge.x, edge.y);
        mouse_to(margin.x, margin.y);
        EXPECT_FALSE(app->get_mouse().on_picture());
        mouse_click(button);
        tick();
        EXPECT_EQ(game()->get_obst_count(), blocks) << "button " << button;
        EXPECT_EQ(ply->get_x(), px) << "button " << button;
        EXPECT_EQ(ply->get_y(), py) << "button " << button;
      }
    }
    // The picture's edge pixels still edit: the rule follows the drawn picture.
    for (const auto& [margin, edge] : shape.margins) {
      SCOPED_TRACE(::testing::Message() << "edge pixel " << edge.x << ", " << edge.y);
      const int blocks = game()->get_obst_count();
      mouse_to(edge.x, edge.y);
      EXPECT_TRUE(app->get_mouse().on_picture());
      mouse_click(2);
      tick();
      const double cam_x = static_cast<int>(game()->get_scroll()), cam_y = static_cast<int>(game()->get_top());
      EXPECT_EQ(ply->get_x(), edge.x / 3 - shape.offset_x - cam_x);
      EXPECT_EQ(ply->get_y(), edge.y / 3 - shape.offset_y - cam_y);
      // Only the band holds blocks: the top and bottom rows of the picture lie outside it.
      const double level_y = edge.y / 3 - shape.offset_y - cam_y;
      mouse_click(1);
      tick();
      EXPECT_EQ(game()->get_obst_count(), blocks + (level_y >= 0 && level_y < 256 ? 1 : 0));
    }
    switch_window(false);
    app.reset();
  }
}

TEST_F_WITH(testsupport::kWindowManager, AppInput, F4AndF3SwitchFullScreenInEveryStateAndRecordItInTheSettings) {
  start();
  struct Case {
    const char* state;
    std::function<void()> enter;
    APP_STATE during;
  };
  const Case cases[] = {
      // F4 on the very first tick is handled once the game has started.
      {"new game", [] {}, STATE_GAME},
      {"game", [] {}, STATE_GAME},
      {"game behind a wipe", [&] { app->set_app_state(STATE_GAME, true); }, STATE_GAME},
      // The tick that handles the key also builds the requested menu.
      {"menu requested", [&] { app->set_menu(MENU_KEYBOARD); }, STATE_MENU},
      {"menu", [&] { app->set_app_state(STATE_MENU, false); }, STATE_MENU},
      // The wipe keeps the program running while the keys are handled.
      {"quitting", [&] { app->set_app_state(STATE_QUIT, true); }, STATE_QUIT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    c.enter();
    switch_window(true);
    EXPECT_EQ(app->get_state(), c.during);
    EXPECT_TRUE(settings.get_fullscreen());
    EXPECT_TRUE(al_get_display_flags(display()) & ALLEGRO_FULLSCREEN_WINDOW);
    EXPECT_TRUE(display_is(testsupport::kScreenW, testsupport::kScreenH));
    EXPECT_EQ(app->get_scale(), 3);
    EXPECT_EQ(app->get_offset_x(), 0);
    EXPECT_EQ(app->get_offset_y(), 0);

    c.enter();
    switch_window(false);
    EXPECT_EQ(app->get_state(), c.during);
    EXPECT_FALSE(settings.get_fullscreen());
    EXPECT_FALSE(al_get_display_flags(display()) & ALLEGRO_FULLSCREEN_WINDOW);
    EXPECT_TRUE(display_is(640, 360));
    EXPECT_EQ(app->get_scale(), 1);
    EXPECT_FALSE(app->done);
  }
}

}  // namespace
