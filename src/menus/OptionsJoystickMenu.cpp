#include "menus/OptionsJoystickMenu.h"

#include <algorithm>

#include "app/application.h"
#include "gui/getfields.h"
#include "input/action.h"
#include "menus/DialogMenu.h"
#include "util/configure.h"

namespace {
const int row_x = 180;
const int row_w = 207;
const int row_h = 35;
const int back_id = 13;
// The rows capture from the action manager's joystick 0, the one edited here.
const int joy_index = 0;
int row_y(int index) { return 20 + 40 * index; }
}  // namespace

const OptionsJoystickMenu::Row OptionsJoystickMenu::rows[] = {
    {&OptionsJoystickMenu::row_up, "Up:", JOY_UP, &OptionsJoystickMenu::fun_up},
    {&OptionsJoystickMenu::row_left, "Left:", JOY_LEFT, &OptionsJoystickMenu::fun_left},
    {&OptionsJoystickMenu::row_right, "Right:", JOY_RIGHT, &OptionsJoystickMenu::fun_right},
    {&OptionsJoystickMenu::row_down, "Down:", JOY_DOWN, &OptionsJoystickMenu::fun_down},
    {&OptionsJoystickMenu::row_act1, "Action 1:", JOY_A, &OptionsJoystickMenu::fun_act1},
    {&OptionsJoystickMenu::row_act2, "Action 2:", JOY_B, &OptionsJoystickMenu::fun_act2},
    {&OptionsJoystickMenu::row_act3, "Action 3:", JOY_C, &OptionsJoystickMenu::fun_act3},
    {&OptionsJoystickMenu::row_act4, "Action 4:", JOY_D, &OptionsJoystickMenu::fun_act4},
    {&OptionsJoystickMenu::row_ltrigger, "Left Trigger:", JOY_LT, &OptionsJoystickMenu::fun_ltrigger},
    {&OptionsJoystickMenu::row_rtrigger, "Right Trigger:", JOY_RT, &OptionsJoystickMenu::fun_rtrigger},
    {&OptionsJoystickMenu::row_start, "Start:", JOY_START, &OptionsJoystickMenu::fun_start},
    {&OptionsJoystickMenu::row_select, "Select:", JOY_SELECT, &OptionsJoystickMenu::fun_select},
};

OptionsJoystickMenu::OptionsJoystickMenu(IPartSystem* system, ActionManager& am)
    : RootMenu(system, 0, 0, app->settings->get_screen_w(), app->settings->get_screen_h(), "Joystick Menu"),
      joy(nullptr),
      pad(nullptr),
      has_conflict(false),
      dialog_open(false),
      dialog_kind(0),
      dialog(nullptr) {
  for (const Row& r : rows) this->*r.field = nullptr;
  am.manage_joysticks();
  if (am.get_num_joys() > 0) {
    joy = am.get_joy(0);
    pad = joy->get_identity();
  }

  // Without a joystick there is nothing to show or write to: only Back is
  // built, and the first tick returns to the main menu.
  if (joy) {
    for (int i = 0; i < row_count; ++i) {
      const Row& r = rows[i];
      int num = 0, axis = 0;
      bool is_axis = false, positive = false;
      joy->get_bntnum(r.slot, num, axis, is_axis, positive);
      this->*r.field = panel.add_getjoy(system, row_x, row_y(i), row_w, row_h, num, axis, positive, is_axis,
                                        joy_index, r.label, i + 1);
    }
  }
  but_back = panel.add_button(system, 180, 500, 140, 35, "Back", back_id);
  if (!joy) return;

  for (int i = 0; i < row_count; ++i) {
    IGetJoy* above = this->*rows[(i + row_count - 1) % row_count].field;
    IGetJoy* below = this->*rows[(i + 1) % row_count].field;
    panel.set_adjacent_buttons(this->*rows[i].field, above, but_back, nullptr, below);
  }
  panel.set_adjacent_buttons(but_back, row_up, nullptr, row_act1, row_select);

  panel.set_used_but(row_act1);
  reposition();
  panel.set_used_but(but_back);

  has_conflict = false;
  restore();
}

OptionsJoystickMenu::~OptionsJoystickMenu() { delete dialog; }

IGetJoy* OptionsJoystickMenu::get_row(int id) {
  if (id < 1 || id > row_count) return nullptr;
  return this->*rows[id - 1].field;
}

void OptionsJoystickMenu::update(ActionManager& am, Keyboard& kb) {
  // Pads come and go between ticks, and the action manager deletes a pad it
  // stops remembering: the Joystick is looked up again, by its device, before
  // anything uses it. Once its pad is not the newest connected one (the one
  // the rows capture from), the menu is left as if built without a joystick.
  joy = nullptr;
  if (am.get_num_joys() > 0 && am.get_joy(0)->get_identity() == pad) joy = am.get_joy(0);
  if (!joy) {
    app->set_menu(MENU_MAIN);
    return;
  }
  if (dialog_open) {
    const int kind = dialog_kind;
    const int choice = run_nested_dialog(dialog, dialog_open, dialog_kind, am, kb);
    if (kind == 1 && choice == 2) app->set_menu(MENU_MAIN);
    return;
  }
  const int id = panel.update(am, kb);
  IButton* focused = panel.get_used_but();
  if (focused != but_back) {
    reposition();
    // Right from Back leads back to the row that was focused last.
    panel.set_adjacent_buttons(but_back, row_up, nullptr, focused, row_select);
  }
  if (id >= 1 && id <= row_count) (this->*rows[id - 1].handler)();
  if (id == back_id) fun_back();
  // Leaving with the quit key asks nothing and keeps every change.
  if (am.quit()) app->set_menu(MENU_OPTIONS);
}

void OptionsJoystickMenu::draw(long tick) {
  draw_background();
  panel.draw(static_cast<int>(tick));
  if (dialog_open) dialog->draw(tick);
}

void OptionsJoystickMenu::write_row(int index) {
  IGetJoy* row = this->*rows[index].field;
  if (!joy || !row) return;
  int num = 0, axis = 0, unused_index = 0;
  bool positive = false, is_axis = false;
  row->get_value(num, axis, positive, is_axis, unused_index);
  if (is_axis) {
    joy->set_axis(rows[index].slot, num, axis, positive);
  } else {
    joy->set_joy(rows[index].slot, num);
  }
  restore();
}

void OptionsJoystickMenu::fun_up() { write_row(0); }
void OptionsJoystickMenu::fun_left() { write_row(1); }
void OptionsJoystickMenu::fun_right() { write_row(2); }
void OptionsJoystickMenu::fun_down() { write_row(3); }
void OptionsJoystickMenu::fun_act1() { write_row(4); }
void OptionsJoystickMenu::fun_act2() { write_row(5); }
void OptionsJoystickMenu::fun_act3() { write_row(6); }
void OptionsJoystickMenu::fun_act4() { write_row(7); }
void OptionsJoystickMenu::fun_ltrigger() { write_row(8); }
void OptionsJoystickMenu::fun_rtrigger() { write_row(9); }
void OptionsJoystickMenu::fun_start() { write_row(10); }
void OptionsJoystickMenu::fun_select() { write_row(11); }

void OptionsJoystickMenu::fun_back() {
  if (!has_conflict) {
    app->set_menu(MENU_MAIN);
    return;
  }
  dialog_kind = 1;
  dialog_open = true;
  dialog = new DialogMenu(system, "Warning: Same button used for more than one action. Use these settings?", true,
                          216, 121, 320);
}

void OptionsJoystickMenu::restore() {
  has_conflict = false;
  if (!joy) return;
  // Every row is tested, so that every shared input gets its mark.
  for (const Row& r : rows) {
    if ((this->*r.field)->test(joy) >= 0) has_conflict = true;
  }
}

void OptionsJoystickMenu::reposition() { centre_on_focus(but_back); }

int OptionsJoystickMenu::max_y() {
  int bottom = 0;
  for (const Row& r : rows) {
    IGetJoy* row = this->*r.field;
    if (row) bottom = std::max(bottom, row->get_y() + row->get_h());
  }
  return bottom;
}
