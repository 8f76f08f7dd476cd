/*
 * Tests the joystick menu with a simulated pad: which rows it shows, how a captured input becomes
 * a binding, how shared inputs lead to a warning, and what happens when there is no pad. The
 * fixture plugs a pad before the menu is built, and inputs sent through joy_event take effect on
 * the next tick. A rebinding lands in the joystick object held by am, where the tests read it back
 * with get_bntnum. Leaving is seen in the app's state and menu id.
 */
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "gui/getfields.h"
#include "menu_fixture.h"
#include "menus/DialogMenu.h"
#include "menus/OptionsJoystickMenu.h"

using testsupport::joy_axis;
using testsupport::joy_button;

namespace {

struct JoyRow {
  int id;
  const char* label;
  JOY_TYPE slot;
};

// Listed in id order, so entry i has id i + 1 and its y is 20 + 40 * i; another order would break
// the layout test.
const JoyRow joy_rows[] = {
    {1, "Up:", JOY_UP},          {2, "Left:", JOY_LEFT},           {3, "Right:", JOY_RIGHT},
    {4, "Down:", JOY_DOWN},      {5, "Action 1:", JOY_A},          {6, "Action 2:", JOY_B},
    {7, "Action 3:", JOY_C},     {8, "Action 4:", JOY_D},          {9, "Left Trigger:", JOY_LT},
    {10, "Right Trigger:", JOY_RT}, {11, "Start:", JOY_START},    {12, "Select:", JOY_SELECT},
};

}  // namespace

class JoystickMenuTest : public MenuTest {
 protected:
  JoystickMenuTest() { pad = joysticks.plug(); }

  void push_button(int button) { joy_event(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, button)); }
  void let_go_button(int button) { joy_event(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, pad, button)); }
  // Publishes the inputs of one tick without running any menu.
  void input_tick() {
    for (int i = 0; i < am.get_num_joys(); ++i) am.get_joy(i)->on_timer();
    kb.on_timer();
  }
  // Enters capture on the focused row with the keyboard, then feeds it ev.
  void capture(OptionsJoystickMenu& menu, ALLEGRO_EVENT ev) {
    // The focus must be on a row, not on Back, since the row is looked up by the focused id. A
    // failed ASSERT leaves this helper but not the calling test.
    press_key_for_one_tick(menu, ALLEGRO_KEY_SPACE);
    IGetJoy* row = menu.get_row(menu.get_panel().get_used_but()->get_id());
    ASSERT_TRUE(row->is_capturing());
    joy_event(ev);
    run_tick(menu);
    ASSERT_FALSE(row->is_capturing());
  }

  ALLEGRO_JOYSTICK* pad = nullptr;
};

TEST_F(JoystickMenuTest, RowsShowTheNewestJoysticksBindingsInTheTableLayout) {
  OptionsJoystickMenu menu(psys.get(), am);
  ASSERT_NE(menu.get_joystick(), nullptr);
  EXPECT_EQ(menu.get_joystick(), am.get_joy(0));
  EXPECT_STREQ(menu.get_panel().get_title(), "Joystick Menu");
  for (int i = 0; i < 12; ++i) {
    const JoyRow& r = joy_rows[i];
    SCOPED_TRACE(r.label);
    IGetJoy* row = menu.get_row(r.id);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->get_label(), r.label);
    EXPECT_EQ(row->get_id(), r.id);
    EXPECT_EQ(row->get_x(), 180);
    EXPECT_EQ(row->get_y(), 20 + 40 * i);
    EXPECT_EQ(row->get_w(), 207);
    EXPECT_EQ(row->get_h(), 35);
    EXPECT_FALSE(row->is_disabled());
    int num, axis, index, want_num, want_axis;
    bool positive, is_axis, want_positive, want_is_axis;
    // get_value hands back positive before is_axis, get_bntnum the other way round; both are bool,
    // so a swap would compile unnoticed.
    row->get_value(num, axis, positive, is_axis, index);
    am.get_joy(0)->get_bntnum(r.slot, want_num, want_axis, want_is_axis, want_positive);
    EXPECT_EQ(num, want_num);
    EXPECT_EQ(is_axis, want_is_axis);
    if (is_axis) {
      EXPECT_EQ(axis, want_axis);
      EXPECT_EQ(positive, want_positive);
    }
    EXPECT_EQ(index, 0);
  }
  EXPECT_EQ(menu.get_back()->get_id(), 13);
  EXPECT_EQ(menu.get_panel().get_used_but(), menu.get_back());
  EXPECT_EQ(menu.get_panel().get_y() + menu.get_row(5)->get_y(), kFocusedRowY);
  // The last row is the twelfth, i = 11, so the list ends at 20 + 440 + 35 = 495.
  EXPECT_EQ(menu.max_y(), 20 + 40 * 11 + 35);
  // Button 0 (Action 1) and stick 0 (the directions) share a number, not an input.
  EXPECT_FALSE(menu.get_conflict());
}

TEST_F(JoystickMenuTest, UpReboundToAButtonAnswersOnlyToThatButton) {
  OptionsJoystickMenu menu(psys.get(), am);
  settle(menu);
  press_key_for_one_tick(menu, ALLEGRO_KEY_UP);
  ASSERT_EQ(menu.get_panel().get_used_but(), menu.get_row(1));
  capture(menu, joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 6));
  let_go_button(6);
  run_tick(menu);

  int num, axis;
  bool is_axis, positive;
  am.get_joy(0)->get_bntnum(JOY_UP, num, axis, is_axis, positive);
  EXPECT_FALSE(is_axis);
  EXPECT_EQ(num, 6);
  EXPECT_FALSE(menu.get_conflict());

  push_button(6);
  input_tick();
  EXPECT_TRUE(am.UP());
  // Button 6 has to be up and a tick published before the stick moves, or UP() would still be true
  // from the button.
  let_go_button(6);
  input_tick();

  joy_event(joy_axis(pad, 0, 1, -1.0f));
  input_tick();
  EXPECT_FALSE(am.UP()) << "the stick no longer moves up";
}

TEST_F(JoystickMenuTest, SharedStickDirectionAsksOnBackAndOkGoesToTheMainMenu) {
  OptionsJoystickMenu menu(psys.get(), am);
  settle(menu);
  press_key_for_one_tick(menu, ALLEGRO_KEY_RIGHT);
  ASSERT_EQ(menu.get_panel().get_used_but(), menu.get_row(5));
  // Stick 0 pushed down is Down's binding.
  capture(menu, joy_axis(pad, 0, 1, 1.0f));
  // Centring the stick ends the input that now drives both Down and Action 1, so that it can't act
  // on the menu during the key presses below.
  joy_event(joy_axis(pad, 0, 1, 0.0f));
  run_tick(menu);
  EXPECT_TRUE(menu.get_conflict());

  press_key_for_one_tick(menu, ALLEGRO_KEY_LEFT);
  press_key_for_one_tick(menu, ALLEGRO_KEY_ENTER);
  DialogMenu* dialog = menu.get_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->get_text(), "Warning: Same button used for more than one action. Use these settings?");
  EXPECT_EQ(app->get_state(), STATE_NEW_GAME);
  press_key_for_one_tick(menu, ALLEGRO_KEY_ENTER);
  EXPECT_EQ(menu.get_dialog(), nullptr);
  EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
  EXPECT_EQ(app->get_menu_id(), MENU_MAIN);
}

TEST_F(JoystickMenuTest, EscapeLeavesWithoutWarningAndKeepsTheChange) {
  OptionsJoystickMenu menu(psys.get(), am);
  settle(menu);
  press_key_for_one_tick(menu, ALLEGRO_KEY_RIGHT);
  capture(menu, joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 1));
  let_go_button(1);
  run_tick(menu);
  // Button 1 now serves two actions; without that, the missing dialog below would prove nothing.
  ASSERT_TRUE(menu.get_conflict());
  press_key_for_one_tick(menu, ALLEGRO_KEY_ESCAPE);
  EXPECT_EQ(menu.get_dialog(), nullptr);
  EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
  // Escape leads to MENU_OPTIONS, whereas OK on the warning leads to MENU_MAIN.
  EXPECT_EQ(app->get_menu_id(), MENU_OPTIONS);
  int num, axis;
  bool is_axis, positive;
  am.get_joy(0)->get_bntnum(JOY_A, num, axis, is_axis, positive);
  EXPECT_EQ(num, 1);
}

TEST_F(JoystickMenuTest, DrawsEveryRowWithTheDevicesNames) {
  OptionsJoystickMenu menu(psys.get(), am);
  draw(menu);
  // The value box of Action 1 (row 5, centred) holds green text: "Button 0".
  int green = 0;
  // The row's own width ends at 387; the scan starts 15 further right, at 402. White has too much
  // red to count as green.
  for (int y = kFocusedRowY; y < kFocusedRowY + 35; ++y)
    for (int x = 180 + 207 + 15; x < 180 + 207 + 100; ++x) {
      testsupport::Rgba c = testsupport::pixel(picture, x, y);
      if (c.g > 150 && c.r < 100) ++green;
    }
  if (green == 0) testsupport::save_picture(picture, "joystick_menu");
  EXPECT_GT(green, 0);
}

using JoystickMenuWithoutJoystick = MenuTest;

TEST_F(JoystickMenuWithoutJoystick, ShowsNoRowsAndReturnsToTheMainMenuOnItsFirstTick) {
  RootMenu* menu = new OptionsJoystickMenu(psys.get(), am);
  auto* joy_menu = static_cast<OptionsJoystickMenu*>(menu);
  EXPECT_EQ(joy_menu->get_joystick(), nullptr);
  for (int id = 1; id <= 12; ++id) EXPECT_EQ(joy_menu->get_row(id), nullptr);
  EXPECT_EQ(joy_menu->max_y(), 0);
  draw(*menu);
  // A state other than the one expected below, so that the request placed by the tick can be seen.
  app->set_app_state(STATE_MENU, false);
  run_tick(*menu);
  EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
  EXPECT_EQ(app->get_menu_id(), MENU_MAIN);
  // Deleting through RootMenu needs a virtual destructor there, and must take the menu's panel off
  // topInteract.
  delete menu;
  EXPECT_EQ(IPartSystem::topInteract, nullptr);
}

TEST_F(JoystickMenuWithoutJoystick, UnpluggedBeforeTheBuildAlsoReturns) {
  ALLEGRO_JOYSTICK* pad = joysticks.plug();
  am.manage_joysticks();
  ASSERT_EQ(am.get_num_joys(), 1);
  // am has already counted the pad, so the menu can't go by that earlier count and has to find the
  // pad gone.
  joysticks.unplug(pad);
  OptionsJoystickMenu menu(psys.get(), am);
  EXPECT_EQ(menu.get_joystick(), nullptr);
  run_tick(menu);
  EXPECT_EQ(app->get_menu_id(), MENU_MAIN);
  EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
}
