#pragma once
#include "input/key.h"
#include "menus/menu.h"

class IGetKey;

// Rebinds the two keys of every keyboard slot but the quit slot. One capture
// row per slot in a screen-tall list that scrolls the focused row to the
// vertical centre, and a Back button fixed at the left edge. Every captured
// change is written to the Keyboard at once; Back asks for confirmation while
// keys are shared between slots, Escape leaves without asking.
class OptionsKeyboardMenu : public RootMenu {
 public:
  OptionsKeyboardMenu(IPartSystem* system, Keyboard& kb);
  ~OptionsKeyboardMenu() override;

  void update(ActionManager& am, Keyboard& kb) override;
  void draw(long tick) override;

  // Each writes its row's two keys to the Keyboard, then tests all rows.
  void fun_up(Keyboard& kb);
  void fun_left(Keyboard& kb);
  void fun_right(Keyboard& kb);
  void fun_down(Keyboard& kb);
  void fun_act1(Keyboard& kb);
  void fun_act2(Keyboard& kb);
  void fun_act3(Keyboard& kb);
  void fun_act4(Keyboard& kb);
  void fun_ltrigger(Keyboard& kb);
  void fun_rtrigger(Keyboard& kb);
  void fun_start(Keyboard& kb);
  void fun_select(Keyboard& kb);
  void fun_back();

  // Tests every row for keys used by another slot too and marks them.
  void restore(Keyboard& kb);
  void reposition();
  // Nonzero when the row of slot t shares a key; 0 for KEY_QUIT, which has no row.
  int on_conflict(KEY_TYPE t, Keyboard& kb);
  int max_y();

  bool get_conflict() { return has_conflict; }
  // Null while no dialog is open.
  DialogMenu* get_dialog() { return dialog; }
  // The row with the given id (1 to 12), or null.
  IGetKey* get_row(int id);
  IButton* get_back() { return but_back; }

 private:
  // One line of the list: where the widget is kept, what it shows, the slot
  // it edits and the handler its id is dispatched to. The id is the line's
  // position in the table plus one.
  struct Row {
    IGetKey* OptionsKeyboardMenu::*field;
    const char* label;
    KEY_TYPE slot;
    void (OptionsKeyboardMenu::*handler)(Keyboard&);
  };
  static const Row rows[];
  static const int row_count = 12;

  void write_row(int index, Keyboard& kb);

  bool has_conflict;
  bool dialog_open;
  int dialog_kind;
  DialogMenu* dialog;
  IGetKey* row_up;
  IGetKey* row_left;
  IGetKey* row_right;
  IGetKey* row_down;
  IGetKey* row_act1;
  IGetKey* row_act2;
  IGetKey* row_act3;
  IGetKey* row_act4;
  IGetKey* row_ltrigger;
  IGetKey* row_rtrigger;
  IGetKey* row_start;
  IGetKey* row_select;
  IButton* but_back;
};
