// The real Application fed with real events: play, the menus, the binding
// screens and the quit dialog, as a player goes through them.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/application.h"
#include "game/gamesHandler.h"
#include "gui/getfields.h"
#include "gui/particles.h"
#include "media/resources.h"
#include "menus/DialogMenu.h"
#include "menus/OptionsJoystickMenu.h"
#include "menus/OptionsKeyboardMenu.h"
#include "menus/mainMenu.h"
#include "support/app_fixture.h"
#include "util/configure.h"

namespace {

using testsupport::joy_button;
using testsupport::key_down;
using testsupport::key_up;

// Each accessor casts the menu that is current at the moment of the call, so a null result means
// that another kind of menu, or none, is current. A pointer kept over a menu change may belong to
// a menu already replaced, so the tests ask again after each change.
class MenusFlow : public testsupport::AppFixture {
 protected:
  MenusFlow() { mount(testsupport::shipped_data_dir()); }

  // Starts the program and plays until the opening wipe is over.
  void start_playing() {
    start();
    // The first tick starts the opening wipe and a wipe takes 16 ticks, so 20 leaves a few to
    // spare. With fewer, the check on the transition below would fail.
    tick_and_draw(20);
    // A failed ASSERT here leaves only this helper: the calling test carries on, so later failures
    // may be mere consequences of this one.
    ASSERT_EQ(app->get_state(), STATE_GAME);
    ASSERT_FALSE(app->get_transition().isTransfering());
  }
  // Must be called in play. The tick with the key down only asks for the menu, and the following
  // one builds it, so the second tick is needed before main_menu() can answer.
  void open_main_menu() {
    key_down(ALLEGRO_KEY_TAB);
    tick_and_draw();
    key_up(ALLEGRO_KEY_TAB);
    tick_and_draw();
    ASSERT_EQ(app->get_state(), STATE_MENU);
    ASSERT_NE(main_menu(), nullptr);
  }
  MainMenu* main_menu() { return dynamic_cast<MainMenu*>(app->get_menu()); }
  OptionsKeyboardMenu* keyboard_menu() { return dynamic_cast<OptionsKeyboardMenu*>(app->get_menu()); }
  OptionsJoystickMenu* joystick_menu() { return dynamic_cast<OptionsJoystickMenu*>(app->get_menu()); }
  Game* game() { return app->get_games()->get_game(); }
};

TEST_F(MenusFlow, SelectInPlayShowsTheMainMenuOnTheNextTickWithTheGameFrozen) {
  start_playing();
  const double scroll = game()->get_scroll();
  // The key is held by hand, not pressed with the helper, so that the state between the two ticks
  // can be seen.
  key_down(ALLEGRO_KEY_TAB);
  tick_and_draw();
  EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
  EXPECT_EQ(app->get_menu_id(), MENU_MAIN);
  tick_and_draw();
  EXPECT_EQ(app->get_state(), STATE_MENU);
  ASSERT_NE(main_menu(), nullptr);
  // The new menu's panel has to be the top one.
  EXPECT_EQ(IPartSystem::topInteract, &app->get_menu()->get_panel());
  EXPECT_EQ(focused_id(), 1);
  key_up(ALLEGRO_KEY_TAB);
  // With these, 32 ticks have passed since the scroll was read. A game still running would have
  // moved by 25.6, while the single step of the select tick is 0.8.
  tick_and_draw(30);
  // The select tick itself still ran the game; nothing has run it since.
  EXPECT_NEAR(game()->get_scroll(), scroll - 0.8, 1e-9);
  // The frame shows the menu: the red tint of the unfocused buttons
  // (Keyboard, Joystick, Quit) near their lower right corners.
  for (int id : {2, 3, 5}) {
    IButton* b = main_menu()->get_button(id);
    // 130 and 40 take the button's own coordinates to those of the buffer. The sample lies 3
    // pixels inside the right and bottom edges.
    testsupport::Rgba c = testsupport::pixel(app->get_buffer(), 130 + b->get_x() + b->get_w() - 3,
                                             40 + b->get_y() + b->get_h() - 3);
    // Only differences between channels are compared, not exact colours, so the check holds for
    // any shade in which red clearly leads.
    EXPECT_GT(c.r, c.g + 40) << b->get_label();
    EXPECT_GT(c.r, c.b + 20) << b->get_label();
  }
}

TEST_F(MenusFlow, DownRightLeftAndEnterLeadToTheKeyboardMenu) {
  start_playing();
  open_main_menu();
  // The focus walks from Continue Game (1) to Keyboard (2), across to Joystick (3) and back to 2,
  // so Enter then opens the keyboard menu.
  press_key_for_one_tick(ALLEGRO_KEY_DOWN);
  EXPECT_EQ(focused_id(), 2);
  press_key_for_one_tick(ALLEGRO_KEY_RIGHT);
  EXPECT_EQ(focused_id(), 3);
  press_key_for_one_tick(ALLEGRO_KEY_LEFT);
  EXPECT_EQ(focused_id(), 2);
  // Held over a single tick to catch the request for the menu before the menu itself exists.
  key_down(ALLEGRO_KEY_ENTER);
  tick_and_draw();
  EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
  EXPECT_EQ(app->get_menu_id(), MENU_KEYBOARD);
  key_up(ALLEGRO_KEY_ENTER);
  tick_and_draw();
  EXPECT_EQ(app->get_state(), STATE_MENU);
  ASSERT_NE(keyboard_menu(), nullptr);
  EXPECT_EQ(IPartSystem::topInteract, &app->get_menu()->get_panel());
  EXPECT_EQ(focused_id(), 13) << "Back starts focused";
}

class DuplicateKeys : public MenusFlow {
 protected:
  // From play to the keyboard menu, Action 2 given Action 1's key S, then Back.
  void rebind_and_go_back() {
    start_playing();
    open_main_menu();
    press_key_for_one_tick(ALLEGRO_KEY_DOWN);
    press_key_for_one_tick(ALLEGRO_KEY_ENTER);
    ASSERT_NE(keyboard_menu(), nullptr);
    // Right leaves Back, which is focused at first, for the rows, and Down goes on to row 6,
    // Action 2.
    press_key_for_one_tick(ALLEGRO_KEY_RIGHT);
    press_key_for_one_tick(ALLEGRO_KEY_DOWN);
    ASSERT_EQ(focused_id(), 6);
    press_key_for_one_tick(ALLEGRO_KEY_SPACE);
    // Without a capture in progress, the S below would be an ordinary key press and bind nothing.
    ASSERT_TRUE(keyboard_menu()->get_row(6)->is_capturing());
    press_key_for_one_tick(ALLEGRO_KEY_S);
    OptionsKeyboardMenu* menu = keyboard_menu();
    Keyboard& kb = app->get_keyboard();
    EXPECT_EQ(kb.get_keycode2(KEY_B), ALLEGRO_KEY_S);
    // The conflict is reported from both sides: for the action that already had the key and for
    // the one that has just got it.
    EXPECT_NE(menu->on_conflict(KEY_A, kb), 0);
    EXPECT_NE(menu->on_conflict(KEY_B, kb), 0);
    press_key_for_one_tick(ALLEGRO_KEY_LEFT);
    press_key_for_one_tick(ALLEGRO_KEY_ENTER);
    // The old menu pointer is still good here, because Back with a conflict opens a question
    // inside the menu instead of leaving it.
    ASSERT_NE(menu->get_dialog(), nullptr);
    EXPECT_STREQ(menu->get_dialog()->get_text(),
                 "Warning: Same key used for more than one action. Use these settings?");
    EXPECT_EQ(IPartSystem::topInteract, &menu->get_dialog()->get_panel());
  }
};

TEST_F(DuplicateKeys, OkLeadsToTheMainMenuAndTheNewKeyWorksInPlay) {
  rebind_and_go_back();
  // OK is focused when the question opens, so Enter alone accepts.
  press_key_for_one_tick(ALLEGRO_KEY_ENTER);
  ASSERT_NE(main_menu(), nullptr);
  EXPECT_EQ(app->get_state(), STATE_MENU);
  // Continue Game, the focused button, starts a fresh game.
  press_key_for_one_tick(ALLEGRO_KEY_ENTER);
  tick_and_draw(20);
  ASSERT_EQ(app->get_state(), STATE_GAME);
  key_down(ALLEGRO_KEY_S);
  tick_and_draw();
  // B shows that the new binding works and A that the old one was not taken away: one key now
  // drives both actions. Both are read while the key is still down.
  EXPECT_TRUE(app->get_actions().B());
  EXPECT_TRUE(app->get_actions().A());
  key_up(ALLEGRO_KEY_S);
  tick_and_draw();
}

TEST_F(DuplicateKeys, CancelStaysInTheKeyboardMenu) {
  rebind_and_go_back();
  OptionsKeyboardMenu* menu = keyboard_menu();
  // From OK to Cancel.
  press_key_for_one_tick(ALLEGRO_KEY_RIGHT);
  press_key_for_one_tick(ALLEGRO_KEY_ENTER);
  // The same object, not just another keyboard menu: Cancel closes the question without rebuilding
  // what is under it.
  EXPECT_EQ(keyboard_menu(), menu);
  EXPECT_EQ(menu->get_dialog(), nullptr);
  EXPECT_EQ(app->get_state(), STATE_MENU);
  EXPECT_EQ(IPartSystem::topInteract, &menu->get_panel());
  // Cancel refuses only to leave. The duplicate binding stays in force and is not rolled back.
  EXPECT_EQ(app->get_keyboard().get_keycode2(KEY_B), ALLEGRO_KEY_S);
}

TEST_F(MenusFlow, EscapeInPlayAsksAndCancelResumesExactlyWhereTheGameWas) {
  start_playing();
  tick_and_draw(40);
  const double scroll = game()->get_scroll();
  key_down(ALLEGRO_KEY_ESCAPE);
  tick_and_draw();
  DialogMenu* dialog = app->get_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->get_text(), "Quit game?");
  EXPECT_NE(dialog->get_cancel(), nullptr);
  EXPECT_EQ(IPartSystem::topInteract, &dialog->get_panel());
  key_up(ALLEGRO_KEY_ESCAPE);
  // The tick that opened the dialog still ran the game; from here on it is frozen.
  EXPECT_NEAR(game()->get_scroll(), scroll - 0.8, 1e-9);
  struct Snapshot {
    double scroll, x, y, vspeed;
    int obstacles;
  };
  // Asks for the game and the player anew at each call, so it reads whatever game is current then.
  auto snapshot = [&] {
    Player* p = game()->get_ply();
    return Snapshot{game()->get_scroll(), p->get_x(), p->get_y(), p->get_vspeed(), game()->get_obst_count()};
  };
  const Snapshot frozen = snapshot();
  // At 0.8 a tick, a game running behind the dialog would scroll 48 in this time.
  tick_and_draw(60);
  EXPECT_EQ(app->get_state(), STATE_GAME);

  press_key_for_one_tick(ALLEGRO_KEY_RIGHT);
  // Only the key's down tick is run before the comparison: the tick that closes the dialog does
  // not yet move the game.
  key_down(ALLEGRO_KEY_ENTER);
  tick_and_draw();
  EXPECT_EQ(app->get_dialog(), nullptr);
  EXPECT_FALSE(app->done);
  EXPECT_EQ(app->get_state(), STATE_GAME);
  const Snapshot resumed = snapshot();
  // Exact equality of doubles is meant here: no step may have been computed since the first
  // snapshot, so there is no rounding to allow for.
  EXPECT_EQ(resumed.scroll, frozen.scroll);
  EXPECT_EQ(resumed.x, frozen.x);
  EXPECT_EQ(resumed.y, frozen.y);
  EXPECT_EQ(resumed.vspeed, frozen.vspeed);
  EXPECT_EQ(resumed.obstacles, frozen.obstacles);
  key_up(ALLEGRO_KEY_ENTER);
  tick_and_draw();
  EXPECT_NEAR(game()->get_scroll(), frozen.scroll - 0.8, 1e-9) << "play goes on";
}

TEST_F(MenusFlow, EscapeInPlayThenOkEndsOnThatTick) {
  start_playing();
  key_down(ALLEGRO_KEY_ESCAPE);
  tick_and_draw();
  key_up(ALLEGRO_KEY_ESCAPE);
  tick_and_draw();
  ASSERT_NE(app->get_dialog(), nullptr);
  key_down(ALLEGRO_KEY_ENTER);
  // A bare timer event runs the tick with no frame drawn after it, so the flag is read straight
  // after the tick that handled Enter.
  send(testsupport::timer_event());
  EXPECT_TRUE(app->done);
}

TEST_F(MenusFlow, QuitKeyWithTheDialogOpenAnswersItAndOpensNoSecond) {
  start_playing();
  press_key_for_one_tick(ALLEGRO_KEY_ESCAPE);
  DialogMenu* first = app->get_dialog();
  ASSERT_NE(first, nullptr);
  // The second Escape counts as Cancel: the dialog closes, the program does not end, and no new
  // question takes its place.
  press_key_for_one_tick(ALLEGRO_KEY_ESCAPE);
  EXPECT_EQ(app->get_dialog(), nullptr);
  EXPECT_FALSE(app->done);
  EXPECT_EQ(app->get_state(), STATE_GAME);
}

TEST_F(MenusFlow, ClosingTheWindowInPlayAsksOnceAndOkEnds) {
  start_playing();
  // No tick follows: the close event itself opens the dialog.
  send(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_CLOSE));
  EXPECT_FALSE(app->done);
  DialogMenu* dialog = app->get_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->get_text(), "Quit without saving?");
  send(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_CLOSE));
  EXPECT_EQ(app->get_dialog(), dialog) << "no second dialog";
  // Drawn onto the display over the game's picture: white under a green tint.
  app->draw();
  // The sample is taken from the display's back buffer, 4 pixels inside the left edge of the box
  // and 100 below its top.
  Interactive& box = dialog->get_panel();
  testsupport::Rgba inside =
      testsupport::pixel(al_get_backbuffer(testsupport::test_display()), box.get_x() + 4, box.get_y() + 100);
  EXPECT_NEAR(inside.r, 194, 3);
  EXPECT_NEAR(inside.g, 217, 3);
  EXPECT_NEAR(inside.b, 155, 3);
  tick_and_draw(25);
  key_down(ALLEGRO_KEY_ENTER);
  send(testsupport::timer_event());
  EXPECT_TRUE(app->done);
}

TEST_F(MenusFlow, ClosingTheWindowInAMenuEndsAtOnce) {
  start_playing();
  open_main_menu();
  // Unlike in play, nothing is asked, and the program is done on the event itself, before any
  // tick.
  send(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_CLOSE));
  EXPECT_TRUE(app->done);
  EXPECT_EQ(app->get_dialog(), nullptr);
}

TEST_F(MenusFlow, ContinueGameStartsAFreshGameWithTwoWipesInARow) {
  start_playing();
  // Takes the old game well away from its start, so that it cannot pass for the one-tick-old game
  // expected below.
  tick_and_draw(30);
  open_main_menu();
  key_down(ALLEGRO_KEY_ENTER);
  tick_and_draw();  // the first wipe starts and takes its first step
  EXPECT_EQ(app->get_state(), STATE_NEW_GAME);
  EXPECT_TRUE(app->get_transition().isTransfering());
  tick_and_draw();  // the new game starts behind a second wipe, from its first step again
  EXPECT_EQ(app->get_state(), STATE_GAME);
  EXPECT_NEAR(game()->get_scroll(), -0.8, 1e-9) << "a fresh game, not the one left for the menu";
  ASSERT_NE(main_menu(), nullptr) << "a fresh main menu waits behind the game";
  key_up(ALLEGRO_KEY_ENTER);
  // A single wipe would have ended 15 ticks after the first.
  tick_and_draw(14);
  // The second wipe took its first step on the tick that started the new game, so 14 more make 15
  // and it still runs; the 16th step ends it. The first wipe, had it gone on alone, would be over
  // by now.
  EXPECT_TRUE(app->get_transition().isTransfering());
  tick_and_draw();
  EXPECT_FALSE(app->get_transition().isTransfering());
}

TEST_F(MenusFlow, HelpShowsTheControlsAndTheMenuStays) {
  start_playing();
  open_main_menu();
  press_key_for_one_tick(ALLEGRO_KEY_DOWN);
  press_key_for_one_tick(ALLEGRO_KEY_DOWN);
  ASSERT_EQ(focused_id(), 4);
  press_key_for_one_tick(ALLEGRO_KEY_ENTER);
  MainMenu* menu = main_menu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->get_dialog(), nullptr);
  // Compared as strings, since comparing the bare pointers would say nothing of the text.
  EXPECT_EQ(std::string(menu->get_dialog()->get_text()), MainMenu::controls_text(app->get_keyboard()));
  // Guards against both sides of the comparison above being equally empty or wrong.
  EXPECT_NE(std::string(menu->get_dialog()->get_text()).find("Run left: "), std::string::npos);
  EXPECT_FALSE(app->done);
  EXPECT_EQ(app->get_state(), STATE_MENU);
  // Escape is spent on the dialog alone: the menu under it is the same object afterwards and the
  // program goes on.
  press_key_for_one_tick(ALLEGRO_KEY_ESCAPE);
  EXPECT_EQ(main_menu(), menu);
  EXPECT_EQ(menu->get_dialog(), nullptr);
  EXPECT_FALSE(app->done);
  EXPECT_EQ(app->get_state(), STATE_MENU);
  EXPECT_STREQ(menu->get_button(4)->get_label(), "Help (F1)");
}

TEST_F(MenusFlow, JoystickMenuRebindsUpToAButtonThatThenMovesUpInPlay) {
  // Plugged before the program starts, so it is found at start-up and no configuration event is
  // needed.
  ALLEGRO_JOYSTICK* pad = joysticks.plug();
  start_playing();
  ASSERT_EQ(app->get_actions().get_num_joys(), 1);
  open_main_menu();
  press_key_for_one_tick(ALLEGRO_KEY_DOWN);
  press_key_for_one_tick(ALLEGRO_KEY_RIGHT);
  ASSERT_EQ(focused_id(), 3);
  press_key_for_one_tick(ALLEGRO_KEY_ENTER);
  ASSERT_NE(joystick_menu(), nullptr);
  // Up from the button focused at first leads to row 1, the one for moving up.
  press_key_for_one_tick(ALLEGRO_KEY_UP);
  ASSERT_EQ(focused_id(), 1);
  press_key_for_one_tick(ALLEGRO_KEY_SPACE);
  ASSERT_TRUE(joystick_menu()->get_row(1)->is_capturing());
  send(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 6));
  tick_and_draw();
  send(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, pad, 6));
  tick_and_draw();
  EXPECT_FALSE(joystick_menu()->get_row(1)->is_capturing());
  // The quit key leaves the menu and the new binding is kept.
  press_key_for_one_tick(ALLEGRO_KEY_ESCAPE);
  ASSERT_NE(main_menu(), nullptr);
  press_key_for_one_tick(ALLEGRO_KEY_ENTER);
  tick_and_draw(20);
  ASSERT_EQ(app->get_state(), STATE_GAME);
  send(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 6));
  tick_and_draw();
  EXPECT_TRUE(app->get_actions().UP());
  // The button is let go before the stick is pushed fully up, and one tick sees both, so a true UP
  // could come only from the stick.
  send(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, pad, 6));
  send(testsupport::joy_axis(pad, 0, 1, -1.0f));
  tick_and_draw();
  EXPECT_FALSE(app->get_actions().UP()) << "the stick no longer moves up";
}

TEST_F(MenusFlow, JoystickGoneBeforeItsMenuIsBuiltLeadsBackToTheMainMenu) {
  ALLEGRO_JOYSTICK* pad = joysticks.plug();
  start_playing();
  open_main_menu();
  // This only asks for the menu. The pad goes before the tick that would build it, and no
  // configuration event is sent, so its absence has to be noticed while building.
  app->set_menu(MENU_JOYSTICK);
  joysticks.unplug(pad);
  tick_and_draw();
  EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
  // The request has been turned into one for the main menu, which takes one more tick to build.
  EXPECT_EQ(app->get_menu_id(), MENU_MAIN);
  tick_and_draw();
  EXPECT_NE(main_menu(), nullptr);
  EXPECT_EQ(app->get_state(), STATE_MENU);
}

TEST_F(MenusFlow, ManyMenuChangesKeepThePanelStackInOrderAndLeaveNothingBehind) {
  const int fds_before = testsupport::open_fd_count();
  start_playing();
  // The baseline is taken after a whole round, once the files that stay open while the program
  // runs have been opened; -1 can match no real count.
  int fds_after_first_round = -1;
  for (int round = 0; round < 15; ++round) {
    SCOPED_TRACE(round);
    open_main_menu();
    press_key_for_one_tick(ALLEGRO_KEY_DOWN);
    press_key_for_one_tick(ALLEGRO_KEY_ENTER);
    ASSERT_NE(keyboard_menu(), nullptr);
    EXPECT_EQ(IPartSystem::topInteract, &app->get_menu()->get_panel());
    press_key_for_one_tick(ALLEGRO_KEY_ESCAPE);
    ASSERT_NE(main_menu(), nullptr);
    EXPECT_EQ(IPartSystem::topInteract, &app->get_menu()->get_panel());
    // A nested dialog comes and goes between the menu changes.
    press_key_for_one_tick(ALLEGRO_KEY_DOWN);
    press_key_for_one_tick(ALLEGRO_KEY_DOWN);
    press_key_for_one_tick(ALLEGRO_KEY_ENTER);
    ASSERT_NE(main_menu()->get_dialog(), nullptr);
    press_key_for_one_tick(ALLEGRO_KEY_ENTER);
    // From Help (4) by way of Keyboard (2) to Continue Game (1), which takes the round back to
    // play, where the next one must begin.
    press_key_for_one_tick(ALLEGRO_KEY_UP);
    press_key_for_one_tick(ALLEGRO_KEY_UP);
    press_key_for_one_tick(ALLEGRO_KEY_ENTER);
    tick_and_draw(20);
    ASSERT_EQ(app->get_state(), STATE_GAME);
    // In play the top panel is that of the fresh main menu waiting behind the game.
    EXPECT_EQ(IPartSystem::topInteract, &app->get_menu()->get_panel());
    if (round == 0) fds_after_first_round = testsupport::open_fd_count();
  }
  EXPECT_EQ(testsupport::open_fd_count(), fds_after_first_round) << "one font file, however many menus";
  // The globals and the file count below are those left once the Application is destroyed, so it
  // has to go first.
  app.reset();
  EXPECT_EQ(IPartSystem::topInteract, nullptr);
  EXPECT_EQ(ResourceManager::resMan, nullptr);
  EXPECT_EQ(testsupport::open_fd_count(), fds_before) << "the font file is closed with the Application";
}

TEST_F(MenusFlow, EndingWithDialogsOpenFreesEverything) {
  start_playing();
  open_main_menu();
  press_key_for_one_tick(ALLEGRO_KEY_DOWN);
  press_key_for_one_tick(ALLEGRO_KEY_DOWN);
  press_key_for_one_tick(ALLEGRO_KEY_ENTER);
  ASSERT_NE(main_menu()->get_dialog(), nullptr);
  // Destroyed with a dialog nested in the menu, so both panels must leave the stack on the way
  // down.
  app.reset();
  // The sanitizer build reports whatever was left behind.
  EXPECT_EQ(IPartSystem::topInteract, nullptr);
  EXPECT_EQ(RootMenu::app, nullptr);

  // A second Application in the same test, which also shows that the first left nothing that
  // hinders a new start. This time the open dialog belongs to the Application, not to a menu.
  start_playing();
  send(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_CLOSE));
  ASSERT_NE(app->get_dialog(), nullptr);
  app.reset();
  EXPECT_EQ(IPartSystem::topInteract, nullptr);
}

}  // namespace
