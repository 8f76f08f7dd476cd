// The joystick options menu of the real Application while pads are plugged
// in and pulled out under it: it edits only the pad it was opened for, and
// never one that the action manager has let go.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/app_fixture.h"
#include "gui/getfields.h"
#include "input/action.h"
#include "menus/OptionsJoystickMenu.h"
#include "menus/mainMenu.h"

namespace {

using testsupport::display_event;
using testsupport::joy_button;
using testsupport::key_down;
using testsupport::key_up;

struct Binding {
  int num = 0, axis = 0;
  bool is_axis = false, positive = false;
};
Binding binding_of(Joystick* j, JOY_TYPE slot) {
  Binding b;
  j->get_bntnum(slot, b.num, b.axis, b.is_axis, b.positive);
  return b;
}

class JoystickMenuPads : public testsupport::AppFixture {
 protected:
  JoystickMenuPads() {
    mount(testsupport::shipped_data_dir());
    // Plugged in order; the newest, the last, is the one the menu edits.
    for (int i = 0; i < 4; i++) pads.push_back(joysticks.plug());
  }

  void open_joystick_menu() {
    start();
    tick_and_draw(20);
    app->set_menu(MENU_JOYSTICK);
    tick_and_draw(25);
    ASSERT_NE(menu(), nullptr);
    ASSERT_NE(menu()->get_joystick(), nullptr);
    ASSERT_EQ(menu()->get_joystick()->get_identity(), pads[3]);
    // Past the new menu's input lock, then from Back to the row last focused, Action 1.
    press_key_for_one_tick(ALLEGRO_KEY_RIGHT);
    ASSERT_EQ(focused_id(), 5);
  }
  OptionsJoystickMenu* menu() { return dynamic_cast<OptionsJoystickMenu*>(app->get_menu()); }
  void configuration_changed() {
    send(display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
    tick_and_draw();
  }
  void unplug(int i) {
    joysticks.unplug(pads[i]);
    configuration_changed();
  }
  // Whatever the menu is, a player tries to rebind Action 1 to button 7 of
  // each connected pad and leaves with Back.
  void capture_and_back() {
    for (int i = 0; i < app->get_actions().get_num_joys(); i++) {
      ALLEGRO_JOYSTICK* pad = app->get_actions().get_joy(i)->get_identity();
      press_key_for_one_tick(ALLEGRO_KEY_SPACE);
      send(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 7));
      tick_and_draw();
      send(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, pad, 7));
      tick_and_draw();
    }
    press_keys_for_one_tick_each({ALLEGRO_KEY_LEFT, ALLEGRO_KEY_ENTER});
    tick_and_draw(3);
  }

  std::vector<ALLEGRO_JOYSTICK*> pads;
};

// Unplugging the edited pad and then two more makes the action manager
// forget (delete) the edited pad's Joystick, as it keeps only two.
TEST_F(JoystickMenuPads, PadsChangingUnderTheMenuSendItBackToTheMainMenuWithoutTouchingAnyPad) {
  struct Change {
    const char* name;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"the edited pad and two more pulled out",
       [this] {
         unplug(3);
         unplug(2);
         unplug(1);
       }},
      {"the edited pad pulled out", [this] { unplug(3); }},
      {"a newer pad plugged in",
       [this] {
         pads.push_back(joysticks.plug());
         configuration_changed();
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    open_joystick_menu();
    std::vector<Binding> before;
    c.make();
    ActionManager& am = app->get_actions();
    for (int i = 0; i < am.get_num_joys(); i++) before.push_back(binding_of(am.get_joy(i), JOY_A));
    capture_and_back();
    EXPECT_EQ(menu(), nullptr) << "still in the joystick menu";
    EXPECT_NE(dynamic_cast<MainMenu*>(app->get_menu()), nullptr);
    for (int i = 0; i < am.get_num_joys(); i++) {
      const Binding now = binding_of(am.get_joy(i), JOY_A);
      EXPECT_EQ(now.num, before[i].num) << "pad " << i;
      EXPECT_EQ(now.is_axis, before[i].is_axis) << "pad " << i;
    }
    // Every pad in again and a fresh Application for the next change.
    app.reset();
    for (ALLEGRO_JOYSTICK* p : pads) joysticks.replug(p);
  }
}

TEST_F(JoystickMenuPads, AnotherPadPulledOutLeavesTheMenuEditingItsOwnPad) {
  open_joystick_menu();
  unplug(0);
  unplug(1);
  unplug(2);
  ASSERT_NE(menu(), nullptr);
  press_key_for_one_tick(ALLEGRO_KEY_SPACE);
  send(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pads[3], 7));
  tick_and_draw();
  send(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, pads[3], 7));
  tick_and_draw();
  ASSERT_NE(menu(), nullptr);
  EXPECT_EQ(binding_of(menu()->get_joystick(), JOY_A).num, 7);
  EXPECT_FALSE(binding_of(menu()->get_joystick(), JOY_A).is_axis);
}

}  // namespace
