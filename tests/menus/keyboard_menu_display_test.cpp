/*
 * Tests the keyboard menu by real key presses: moving the focus, scrolling, capturing keys, and
 * leaving with or without a warning about shared keys. Focus starts on Back; a row is reached from
 * there, Space starts a capture on it, and the key pressed next goes straight into kb, where the
 * tests read it back. Back opens a DialogMenu when two actions share a key and otherwise asks app
 * for the main menu, while Escape skips the question. The helpers build on each other:
 * make_duplicate_and_go_back uses focus_row and capture, and needs a fresh menu.
 */
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "gui/getfields.h"
#include "menu_fixture.h"
#include "menus/DialogMenu.h"
#include "menus/OptionsKeyboardMenu.h"

using KeyboardMenuTest = MenuTest;

namespace {

struct RowLayout {
  int id;
  const char* label;
  KEY_TYPE slot;
  // True for the four directions, whose first key can't be changed. Such a row reports itself
  // disabled but still takes a new second key.
  bool locked_primary;
};

const RowLayout key_rows[] = {
    {1, "Up:", KEY_UP, true},          {2, "Left:", KEY_LEFT, true},
    {3, "Right:", KEY_RIGHT, true},    {4, "Down:", KEY_DOWN, true},
    {5, "Action 1:", KEY_A, false},    {6, "Action 2:", KEY_B, false},
    {7, "Action 3:", KEY_C, false},    {8, "Action 4:", KEY_D, false},
    {9, "Left Trigger:", KEY_LT, false}, {10, "Right Trigger:", KEY_RT, false},
    {11, "Start:", KEY_START, false},  {12, "Select:", KEY_SELECT, false},
};

}  // namespace

class KeyboardMenuFixture : public MenuTest {
 protected:
  // Moves the focus from Back onto the row with the given id by real key
  // presses: Right to Action 1, then Down or Up along the list.
  void focus_row(OptionsKeyboardMenu& menu, int id) {
    // Right returns to the row left last, which is row 5 as long as no other row has had the
    // focus, so call this on a settled, fresh menu with Back focused. For id 7 it presses Down
    // twice, for id 3 Up twice.
    press_key_for_one_tick(menu, ALLEGRO_KEY_RIGHT);
    for (int i = 5; i < id; ++i) press_key_for_one_tick(menu, ALLEGRO_KEY_DOWN);
    for (int i = 5; i > id; --i) press_key_for_one_tick(menu, ALLEGRO_KEY_UP);
    ASSERT_EQ(menu.get_panel().get_used_but(), menu.get_row(id));
  }
  // Enters capture on the focused row and gives it one key.
  void capture(OptionsKeyboardMenu& menu, int keycode) {
    press_key_for_one_tick(menu, ALLEGRO_KEY_SPACE);
    // Outside capture the new key could be taken as an ordinary menu key, so capture mode is
    // checked first. A fatal assertion in a helper returns to the calling test, which goes on.
    ASSERT_TRUE(menu.get_row(menu.get_panel().get_used_but()->get_id())->is_capturing());
    press_key_for_one_tick(menu, keycode);
  }
  // Screen position of a widget: its place in the panel plus the panel's.
  int screen_y(OptionsKeyboardMenu& menu, IButton* b) { return menu.get_panel().get_y() + b->get_y(); }
};

TEST_F(KeyboardMenuFixture, RowsShowTheCurrentKeysInTheTableLayout) {
  // Changed before the menu is built, so row 7 must show the present bindings and not the
  // defaults.
  kb.set_key(KEY_C, ALLEGRO_KEY_Q, ALLEGRO_KEY_W);
  OptionsKeyboardMenu menu(psys.get(), kb);
  Interactive& panel = menu.get_panel();
  EXPECT_EQ(panel.get_x(), 0);
  EXPECT_EQ(panel.get_w(), 640);
  EXPECT_EQ(panel.get_h(), 360);
  EXPECT_STREQ(panel.get_title(), "Keyboard Menu");
  for (int i = 0; i < 12; ++i) {
    const RowLayout& r = key_rows[i];
    SCOPED_TRACE(r.label);
    IGetKey* row = menu.get_row(r.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->get_id(), r.id);
    EXPECT_EQ(row->get_x(), 180);
    EXPECT_EQ(row->get_y(), 20 + 40 * i);
    EXPECT_EQ(row->get_w(), 207);
    EXPECT_EQ(row->get_h(), 35);
    EXPECT_EQ(row->get_value1(), kb.get_keycode1(r.slot));
    EXPECT_EQ(row->get_value2(), kb.get_keycode2(r.slot));
    EXPECT_EQ(row->is_disabled(), r.locked_primary);
  }
  EXPECT_EQ(menu.get_row(7)->get_value1(), ALLEGRO_KEY_Q);
  EXPECT_EQ(menu.get_row(0), nullptr);
  // Id 13 belongs to Back, which is a button and not a row, so get_row gives null for it as it
  // does for 0.
  EXPECT_EQ(menu.get_row(13), nullptr);
  IButton* back = menu.get_back();
  EXPECT_STREQ(back->get_label(), "Back");
  EXPECT_EQ(back->get_id(), 13);
  EXPECT_EQ(back->get_w(), 140);
  EXPECT_EQ(back->get_h(), 35);
  EXPECT_EQ(menu.max_y(), 20 + 40 * 11 + 35);
  EXPECT_FALSE(menu.get_conflict());
}

TEST_F(KeyboardMenuFixture, OpensWithBackFocusedAndTheListScrolledToActionOne) {
  OptionsKeyboardMenu menu(psys.get(), kb);
  EXPECT_EQ(menu.get_panel().get_used_but(), menu.get_back());
  // Row 5 sits at 20 + 40 * 4 = 180 in the panel, so the panel's y must be kFocusedRowY - 180.
  EXPECT_EQ(screen_y(menu, menu.get_row(5)), kFocusedRowY);
  EXPECT_EQ(menu.get_back()->get_x(), 20);
  EXPECT_EQ(screen_y(menu, menu.get_back()), kFocusedRowY);
}

TEST_F(KeyboardMenuFixture, FocusedRowScrollsToTheCentreWhileBackStaysAndRemembersIt) {
  OptionsKeyboardMenu menu(psys.get(), kb);
  settle(menu);
  // Down from Back wraps to the last row; down from there wraps to the first.
  press_key_for_one_tick(menu, ALLEGRO_KEY_DOWN);
  EXPECT_EQ(menu.get_panel().get_used_but(), menu.get_row(12));
  EXPECT_EQ(screen_y(menu, menu.get_row(12)), kFocusedRowY);
  press_key_for_one_tick(menu, ALLEGRO_KEY_DOWN);
  EXPECT_EQ(menu.get_panel().get_used_but(), menu.get_row(1));
  EXPECT_EQ(screen_y(menu, menu.get_row(1)), kFocusedRowY);
  press_key_for_one_tick(menu, ALLEGRO_KEY_UP);
  EXPECT_EQ(menu.get_panel().get_used_but(), menu.get_row(12));
  press_key_for_one_tick(menu, ALLEGRO_KEY_UP);
  press_key_for_one_tick(menu, ALLEGRO_KEY_UP);
  EXPECT_EQ(menu.get_panel().get_used_but(), menu.get_row(10));
  // Row 10 lies at 20 + 40 * 9 = 380, which puts the panel at kFocusedRowY - 380. Back stays in
  // place on the screen because its own y in the panel changes to make up for the scrolling.
  const int scrolled = menu.get_panel().get_y();
  EXPECT_EQ(screen_y(menu, menu.get_row(10)), kFocusedRowY);
  EXPECT_EQ(screen_y(menu, menu.get_back()), kFocusedRowY);

  // Back is focused: nothing scrolls, and Right returns to the row left last.
  press_key_for_one_tick(menu, ALLEGRO_KEY_LEFT);
  EXPECT_EQ(menu.get_panel().get_used_but(), menu.get_back());
  EXPECT_EQ(menu.get_panel().get_y(), scrolled);
  press_key_for_one_tick(menu, ALLEGRO_KEY_RIGHT);
  EXPECT_EQ(menu.get_panel().get_used_but(), menu.get_row(10));
  // Nothing lies to the right of a row.
  press_key_for_one_tick(menu, ALLEGRO_KEY_RIGHT);
  EXPECT_EQ(menu.get_panel().get_used_but(), menu.get_row(10));
  // Up from Back is the first row.
  press_key_for_one_tick(menu, ALLEGRO_KEY_LEFT);
  press_key_for_one_tick(menu, ALLEGRO_KEY_UP);
  EXPECT_EQ(menu.get_panel().get_used_but(), menu.get_row(1));
}

TEST_F(KeyboardMenuFixture, CapturedKeyIsWrittenToTheKeyboardAtOnce) {
  OptionsKeyboardMenu menu(psys.get(), kb);
  settle(menu);
  focus_row(menu, 7);  // Action 3: X, K
  capture(menu, ALLEGRO_KEY_Q);
  // The keys shift: the pair X, K drops X, K becomes the first key and Q the second.
  EXPECT_EQ(kb.get_keycode1(KEY_C), ALLEGRO_KEY_K);
  EXPECT_EQ(kb.get_keycode2(KEY_C), ALLEGRO_KEY_Q);
  EXPECT_FALSE(menu.get_conflict());
  // The new key drives the action straight away.
  key_down(ALLEGRO_KEY_Q);
  run_tick(menu);
  EXPECT_TRUE(am.C());
}

TEST_F(KeyboardMenuFixture, AlternativeKeyOfRightChangesOnlyTheRightSlot) {
  // A default Keyboard serves as the reference, so kb has to hold the default bindings when the
  // test starts.
  Keyboard before;
  OptionsKeyboardMenu menu(psys.get(), kb);
  settle(menu);
  focus_row(menu, 3);
  capture(menu, ALLEGRO_KEY_L);
  EXPECT_EQ(kb.get_keycode1(KEY_RIGHT), ALLEGRO_KEY_RIGHT);
  EXPECT_EQ(kb.get_keycode2(KEY_RIGHT), ALLEGRO_KEY_L);
  for (int t = 0; t < KEY_COUNT; ++t) {
    if (t == KEY_RIGHT) continue;
    EXPECT_EQ(kb.get_keycode1(KEY_TYPE(t)), before.get_keycode1(KEY_TYPE(t))) << t;
    EXPECT_EQ(kb.get_keycode2(KEY_TYPE(t)), before.get_keycode2(KEY_TYPE(t))) << t;
  }
  // L is Action 4's alternative key too.
  EXPECT_TRUE(menu.get_conflict());
}

TEST_F(KeyboardMenuFixture, BackWithoutDuplicatesGoesToTheMainMenu) {
  OptionsKeyboardMenu menu(psys.get(), kb);
  settle(menu);
  press_key_for_one_tick(menu, ALLEGRO_KEY_ENTER);
  EXPECT_EQ(menu.get_dialog(), nullptr);
  EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
  EXPECT_EQ(app->get_menu_id(), MENU_MAIN);
}

class DuplicateFlow : public KeyboardMenuFixture {
 protected:
  // Action 2 takes Action 1's first key, S; then Back is chosen.
  void make_duplicate_and_go_back(OptionsKeyboardMenu& menu) {
    settle(menu);
    focus_row(menu, 6);
    capture(menu, ALLEGRO_KEY_S);
    ASSERT_EQ(kb.get_keycode2(KEY_B), ALLEGRO_KEY_S);
    press_key_for_one_tick(menu, ALLEGRO_KEY_LEFT);
    // Enter on Back opens the warning, so callers begin with the dialog in front and its OK button
    // focused.
    press_key_for_one_tick(menu, ALLEGRO_KEY_ENTER);
  }
};

TEST_F(DuplicateFlow, SharedKeyMarksBothRowsAndBackAsksFirst) {
  OptionsKeyboardMenu menu(psys.get(), kb);
  make_duplicate_and_go_back(menu);
  EXPECT_TRUE(menu.get_conflict());
  // on_conflict is nonzero for a slot that shares a key with another: here Actions 1 and 2, but
  // neither Action 3 nor the quit slot.
  EXPECT_NE(menu.on_conflict(KEY_A, kb), 0);
  EXPECT_NE(menu.on_conflict(KEY_B, kb), 0);
  EXPECT_EQ(menu.on_conflict(KEY_C, kb), 0);
  EXPECT_EQ(menu.on_conflict(KEY_QUIT, kb), 0);
  DialogMenu* dialog = menu.get_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->get_text(), "Warning: Same key used for more than one action. Use these settings?");
  EXPECT_NE(dialog->get_cancel(), nullptr);
  EXPECT_EQ(app->get_state(), STATE_NEW_GAME) << "no request while the dialog asks";
}

TEST_F(DuplicateFlow, OkGoesToTheMainMenuKeepingBothBindings) {
  OptionsKeyboardMenu menu(psys.get(), kb);
  make_duplicate_and_go_back(menu);
  ASSERT_NE(menu.get_dialog(), nullptr);
  press_key_for_one_tick(menu, ALLEGRO_KEY_ENTER);
  EXPECT_EQ(menu.get_dialog(), nullptr);
  EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
  EXPECT_EQ(app->get_menu_id(), MENU_MAIN);
  // OK accepts the shared key and leaves S in both slots; nothing is undone.
  EXPECT_EQ(kb.get_keycode1(KEY_A), ALLEGRO_KEY_S);
  EXPECT_EQ(kb.get_keycode2(KEY_B), ALLEGRO_KEY_S);
}

TEST_F(DuplicateFlow, CancelOrTheQuitKeyOnlyClosesTheWarning) {
  // The values pick the way out: Right stands for moving to Cancel and pressing Enter, Escape for
  // the quit key.
  for (int answer : {ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_ESCAPE}) {
    SCOPED_TRACE(answer);
    // Each pass needs the default bindings again, as the one before left S on Action 2, and a
    // state that isn't STATE_MENU_OPEN, so that a request would show.
    kb = Keyboard();
    app->set_app_state(STATE_MENU, false);
    OptionsKeyboardMenu menu(psys.get(), kb);
    make_duplicate_and_go_back(menu);
    ASSERT_NE(menu.get_dialog(), nullptr);
    if (answer == ALLEGRO_KEY_RIGHT) {
      press_key_for_one_tick(menu, ALLEGRO_KEY_RIGHT);
      press_key_for_one_tick(menu, ALLEGRO_KEY_ENTER);
    } else {
      press_key_for_one_tick(menu, ALLEGRO_KEY_ESCAPE);
    }
    EXPECT_EQ(menu.get_dialog(), nullptr);
    EXPECT_EQ(app->get_state(), STATE_MENU);
    EXPECT_EQ(IPartSystem::topInteract, &menu.get_panel());
    EXPECT_EQ(kb.get_keycode2(KEY_B), ALLEGRO_KEY_S);
  }
}

TEST_F(KeyboardMenuFixture, EscapeLeavesWithoutWarningKeepingChangesAndAbandoningACapture) {
  OptionsKeyboardMenu menu(psys.get(), kb);
  settle(menu);
  focus_row(menu, 6);
  capture(menu, ALLEGRO_KEY_S);
  ASSERT_TRUE(menu.get_conflict());
  // Start a second capture and leave in the middle of it.
  press_key_for_one_tick(menu, ALLEGRO_KEY_DOWN);
  press_key_for_one_tick(menu, ALLEGRO_KEY_SPACE);
  ASSERT_TRUE(menu.get_row(7)->is_capturing());
  // Escape is not taken as the key being captured: it ends the capture, so Action 3 keeps X and K,
  // and leaves the menu on the same tick.
  press_key_for_one_tick(menu, ALLEGRO_KEY_ESCAPE);
  EXPECT_FALSE(menu.get_row(7)->is_capturing());
  EXPECT_EQ(menu.get_dialog(), nullptr);
  EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
  EXPECT_EQ(app->get_menu_id(), MENU_OPTIONS);
  EXPECT_EQ(kb.get_keycode2(KEY_B), ALLEGRO_KEY_S);
  EXPECT_EQ(kb.get_keycode1(KEY_C), ALLEGRO_KEY_X);
  EXPECT_EQ(kb.get_keycode2(KEY_C), ALLEGRO_KEY_K);
}

TEST_F(KeyboardMenuFixture, PrimaryDirectionKeysStayFixed) {
  OptionsKeyboardMenu menu(psys.get(), kb);
  settle(menu);
  focus_row(menu, 1);
  capture(menu, ALLEGRO_KEY_W);
  // A locked row doesn't shift its pair as Action 3 does: the first key stays and W replaces the
  // second.
  EXPECT_EQ(kb.get_keycode1(KEY_UP), ALLEGRO_KEY_UP);
  EXPECT_EQ(kb.get_keycode2(KEY_UP), ALLEGRO_KEY_W);
}
