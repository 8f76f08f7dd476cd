#pragma once
#include "input/joystick.h"
#include "menus/menu.h"

class IGetJoy;

// Rebinds the twelve slots of the newest joystick to buttons or stick
// directions, laid out and navigated like the keyboard options menu. Every
// captured change is written to the Joystick at once; Back asks for
// confirmation while inputs are shared between slots, Escape leaves without
// asking. Built while the action manager holds no joystick, it shows no rows
// and goes back to the main menu on its first tick; so it does on the first
// tick after its pad was pulled out or a newer pad was plugged in.
class OptionsJoystickMenu : public RootMenu {
 public:
  OptionsJoystickMenu(IPartSystem* system, ActionManager& am);
  ~OptionsJoystickMenu() override;

  void update(ActionManager& am, Keyboard& kb) override;
  void draw(long tick) override;

  // Each writes its row's binding to the joystick, then tests all rows.
  void fun_up();
  void fun_left();
  void fun_right();
  void fun_down();
  void fun_act1();
  void fun_act2();
  void fun_act3();
  void fun_act4();
  void fun_ltrigger();
  void fun_rtrigger();
  void fun_start();
  void fun_select();
  void fun_back();

  // Tests every row for inputs bound to another slot too and marks them.
  void restore();
  void reposition();
  int max_y();

  bool get_conflict() { return has_conflict; }
  // The edited pad's Joystick as found on the last tick; null once gone.
  Joystick* get_joystick() { return joy; }
  // Null while no dialog is open.
  DialogMenu* get_dialog() { return dialog; }
  // The row with the given id (1 to 12), or null, also when there are no rows.
  IGetJoy* get_row(int id);
  IButton* get_back() { return but_back; }

 private:
  // One line of the list, as in the keyboard options menu.
  struct Row {
    IGetJoy* OptionsJoystickMenu::*field;
    const char* label;
    JOY_TYPE slot;
    void (OptionsJoystickMenu::*handler)();
  };
  static const Row rows[];
  static const int row_count = 12;

  void write_row(int index);

  // Valid only from the start of update on: found again by pad each tick.
  Joystick* joy;
  // The device edited; Allegro keeps its handle for the whole run.
  ALLEGRO_JOYSTICK* pad;
  bool has_conflict;
  bool dialog_open;
  int dialog_kind;
  DialogMenu* dialog;
  IGetJoy* row_up;
  IGetJoy* row_left;
  IGetJoy* row_right;
  IGetJoy* row_down;
  IGetJoy* row_act1;
  IGetJoy* row_act2;
  IGetJoy* row_act3;
  IGetJoy* row_act4;
  IGetJoy* row_ltrigger;
  IGetJoy* row_rtrigger;
  IGetJoy* row_start;
  IGetJoy* row_select;
  IButton* but_back;
};
