// Quitting from every state the program can be in, with real events: once
// the Application is gone (as the event loop ends), every object of the game
// is gone with it, its files are closed, and in the sanitizer build
// LeakSanitizer finds nothing that nothing points to any more.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/app_fixture.h"
#include "game/game.h"
#include "game/gamesHandler.h"
#include "gui/getfields.h"
#include "gui/particles.h"
#include "media/resources.h"
#include "menus/DialogMenu.h"
#include "menus/OptionsJoystickMenu.h"
#include "menus/OptionsKeyboardMenu.h"
#include "menus/mainMenu.h"
#include "support/memory_use.h"

namespace {

using testsupport::display_event;
using testsupport::key_down;

// The ways out below drive the session from outside the fixture.
class Shutdown : public testsupport::AppFixture {
 public:
  // Mounting here, before the test body runs, puts whatever the mount keeps open into the
  // descriptor count the test starts from.
  Shutdown() { mount(testsupport::shipped_data_dir()); }

  using AppFixture::app;
  using AppFixture::joysticks;
  using AppFixture::key_down;
  using AppFixture::key_up;
  using AppFixture::press_key_for_one_tick;
  using AppFixture::press_keys_for_one_tick_each;
  using AppFixture::send;
  using AppFixture::start;
  using AppFixture::tick_and_draw;

  // The 20 ticks get past the opening: after 5 the wipe is still running, as BehindTheOpeningWipe
  // checks.
  void start_playing() {
    start();
    tick_and_draw(20);
    ASSERT_EQ(app->get_state(), STATE_GAME);
  }
  void open_main_menu() {
    start_playing();
    press_key_for_one_tick(ALLEGRO_KEY_TAB);
    ASSERT_NE(dynamic_cast<MainMenu*>(app->get_menu()), nullptr);
  }
  void open_keyboard_menu() {
    open_main_menu();
    press_keys_for_one_tick_each({ALLEGRO_KEY_DOWN, ALLEGRO_KEY_ENTER});
    ASSERT_NE(dynamic_cast<OptionsKeyboardMenu*>(app->get_menu()), nullptr);
  }
  // The joystick is plugged in before the Application starts, as no configuration event is sent
  // here to announce it later. Without a joystick the same three keys open the main menu's message
  // instead.
  void open_joystick_menu() {
    joysticks.plug();
    open_main_menu();
    press_keys_for_one_tick_each({ALLEGRO_KEY_DOWN, ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_ENTER});
    ASSERT_NE(dynamic_cast<OptionsJoystickMenu*>(app->get_menu()), nullptr);
  }
  // OK in the quit dialog that is open now, once its panel takes input.
  void answer_ok() {
    ASSERT_NE(app->get_dialog(), nullptr);
    tick_and_draw(25);
    key_down(ALLEGRO_KEY_ENTER);
    tick_and_draw();
  }
  // Sends the event without a tick. In play and in the editor this opens the quit dialog, so
  // answer_ok() has to follow; from the other states used below it ends the program at once.
  void close_window() { send(display_event(ALLEGRO_EVENT_DISPLAY_CLOSE)); }
};

// One way to quit. The name becomes the end of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct Way {
  const char* name;
  std::function<void(Shutdown&)> quit;
};

// GoogleTest finds this through the namespace of Way; without it a failure would show the
// parameter as raw bytes.
void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

class QuitFrom : public Shutdown, public ::testing::WithParamInterface<Way> {};

TEST_P(QuitFrom, ReleasesEverythingOnceTheApplicationIsGone) {
  const int fds_before = testsupport::open_fd_count();
  GetParam().quit(*this);
  // A failed ASSERT in a helper or a lambda leaves only that function, so the test has to stop
  // here itself.
  if (HasFatalFailure()) return;
  // Read before the reset below, which destroys the object that holds the flag.
  ASSERT_TRUE(app->done) << "the program did not end";
  app.reset();
  EXPECT_EQ(IPartSystem::topInteract, nullptr);
  EXPECT_EQ(RootMenu::app, nullptr);
  EXPECT_EQ(ResourceManager::resMan, nullptr);
  EXPECT_EQ(testsupport::open_fd_count(), fds_before);
  EXPECT_FALSE(testsupport::leaks_found()) << "LeakSanitizer's report is above";
}

// Each entry must leave the Application done but not destroyed. The lambdas return nothing, which
// ASSERT macros require.
const Way kWays[] = {
    {"BeforeTheFirstTick", [](Shutdown& s) {
       s.start();
       s.close_window();
     }},
    {"BehindTheOpeningWipe", [](Shutdown& s) {
       s.start();
       s.tick_and_draw(5);
       ASSERT_TRUE(s.app->get_transition().isTransfering());
       s.key_down(ALLEGRO_KEY_ESCAPE);
       s.tick_and_draw();
       s.answer_ok();
     }},
    {"PlayWithTheQuitKey", [](Shutdown& s) {
       s.start_playing();
       s.key_down(ALLEGRO_KEY_ESCAPE);
       s.tick_and_draw();
       s.key_up(ALLEGRO_KEY_ESCAPE);
       s.tick_and_draw();
       s.answer_ok();
     }},
    {"PlayWithTheCloseButton", [](Shutdown& s) {
       s.start_playing();
       s.close_window();
       s.tick_and_draw();
       s.answer_ok();
     }},
    {"TheEditor", [](Shutdown& s) {
       s.start_playing();
       s.press_key_for_one_tick(ALLEGRO_KEY_F1);
       ASSERT_TRUE(s.app->get_games()->get_game()->is_edit_mode());
       s.close_window();
       s.answer_ok();
     }},
    {"AMenuBeingBuilt", [](Shutdown& s) {
       s.start_playing();
       // One tick with the key down stops at the state in between; open_main_menu() uses a full
       // key press and arrives in the finished menu.
       s.key_down(ALLEGRO_KEY_TAB);
       s.tick_and_draw();
       ASSERT_EQ(s.app->get_state(), STATE_MENU_OPEN);
       s.close_window();
     }},
    {"TheMainMenuWithTheQuitKey", [](Shutdown& s) {
       s.open_main_menu();
       s.press_key_for_one_tick(ALLEGRO_KEY_ESCAPE);
     }},
    {"TheMainMenuWithItsQuitButton", [](Shutdown& s) {
       s.open_main_menu();
       s.press_keys_for_one_tick_each({ALLEGRO_KEY_DOWN, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_ENTER});
     }},
    {"TheMainMenuWithItsMessageOpen", [](Shutdown& s) {
       s.open_main_menu();
       s.press_keys_for_one_tick_each({ALLEGRO_KEY_DOWN, ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_ENTER});
       ASSERT_NE(dynamic_cast<MainMenu*>(s.app->get_menu())->get_dialog(), nullptr);
       s.close_window();
     }},
    {"AStartedGameBehindItsWipe", [](Shutdown& s) {
       s.open_main_menu();
       // Enter acts on the button focused when the menu opens. A single tick catches the new game
       // before play begins.
       s.key_down(ALLEGRO_KEY_ENTER);
       s.tick_and_draw();
       ASSERT_EQ(s.app->get_state(), STATE_NEW_GAME);
       s.close_window();
     }},
    {"TheKeyboardMenuWhileCapturing", [](Shutdown& s) {
       s.open_keyboard_menu();
       s.press_keys_for_one_tick_each({ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_SPACE});
       auto* menu = dynamic_cast<OptionsKeyboardMenu*>(s.app->get_menu());
       ASSERT_TRUE(menu->get_row(5)->is_capturing());
       s.close_window();
     }},
    {"TheKeyboardMenuWithItsWarningOpen", [](Shutdown& s) {
       s.open_keyboard_menu();
       // Right and Down pick a row, Space starts its capture and S is the key captured. Left and
       // Enter then go back to the buttons and press one, which brings up the warning.
       s.press_keys_for_one_tick_each({ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_SPACE, ALLEGRO_KEY_S, ALLEGRO_KEY_LEFT,
               ALLEGRO_KEY_ENTER});
       ASSERT_NE(dynamic_cast<OptionsKeyboardMenu*>(s.app->get_menu())->get_dialog(), nullptr);
       s.close_window();
     }},
    {"TheJoystickMenuWhileCapturing", [](Shutdown& s) {
       s.open_joystick_menu();
       s.press_keys_for_one_tick_each({ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_SPACE});
       ASSERT_TRUE(dynamic_cast<OptionsJoystickMenu*>(s.app->get_menu())->get_row(5)->is_capturing());
       s.close_window();
     }},
    {"TheQuitState", [](Shutdown& s) {
       s.open_main_menu();
       // The first tick only enters the quit state; the second one, after the check, ends the
       // program.
       s.key_down(ALLEGRO_KEY_ESCAPE);
       s.tick_and_draw();
       ASSERT_EQ(s.app->get_state(), STATE_QUIT);
       s.tick_and_draw();
     }},
};

// The generator gives readable names in place of indices, such as
// App/QuitFrom.ReleasesEverythingOnceTheApplicationIsGone/TheEditor, so a single way can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(App, QuitFrom, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace
