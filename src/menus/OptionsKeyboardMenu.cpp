/*
 * Builds the keyboard binding list from one table and keeps that table, the widgets and the
 * Keyboard in step. On a tick the panel reports an id, which picks the table line whose handler
 * copies the widget's two keys into the Keyboard and then tests all rows again. That test sets the
 * shared conflict flag, which decides whether Back leaves at once or opens a warning first. While
 * the warning is open it takes the whole tick, so the list neither moves nor captures.
 */
#include "menus/OptionsKeyboardMenu.h"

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
// Row tops in the panel's own coordinates, 40 apart for a height of 35: row 0 starts at 20, row 11
// at 460.
int row_y(int index) { return 20 + 40 * index; }
}  // namespace

// A line's position fixes its place on screen, its id and its neighbours. The number of lines must
// equal row_count, because some loops count to row_count and others run over the array itself.
const OptionsKeyboardMenu::Row OptionsKeyboardMenu::rows[] = {
    {&OptionsKeyboardMenu::row_up, "Up:", KEY_UP, &OptionsKeyboardMenu::fun_up},
    {&OptionsKeyboardMenu::row_left, "Left:", KEY_LEFT, &OptionsKeyboardMenu::fun_left},
    {&OptionsKeyboardMenu::row_right, "Right:", KEY_RIGHT, &OptionsKeyboardMenu::fun_right},
    {&OptionsKeyboardMenu::row_down, "Down:", KEY_DOWN, &OptionsKeyboardMenu::fun_down},
    {&OptionsKeyboardMenu::row_act1, "Action 1:", KEY_A, &OptionsKeyboardMenu::fun_act1},
    {&OptionsKeyboardMenu::row_act2, "Action 2:", KEY_B, &OptionsKeyboardMenu::fun_act2},
    {&OptionsKeyboardMenu::row_act3, "Action 3:", KEY_C, &OptionsKeyboardMenu::fun_act3},
    {&OptionsKeyboardMenu::row_act4, "Action 4:", KEY_D, &OptionsKeyboardMenu::fun_act4},
    {&OptionsKeyboardMenu::row_ltrigger, "Left Trigger:", KEY_LT, &OptionsKeyboardMenu::fun_ltrigger},
    {&OptionsKeyboardMenu::row_rtrigger, "Right Trigger:", KEY_RT, &OptionsKeyboardMenu::fun_rtrigger},
    {&OptionsKeyboardMenu::row_start, "Start:", KEY_START, &OptionsKeyboardMenu::fun_start},
    {&OptionsKeyboardMenu::row_select, "Select:", KEY_SELECT, &OptionsKeyboardMenu::fun_select},
};

// The panel is as large as the screen, so centre_on_focus can centre a row by the panel's height.
OptionsKeyboardMenu::OptionsKeyboardMenu(IPartSystem* system, Keyboard& kb)
    : RootMenu(system, 0, 0, app->settings->get_screen_w(), app->settings->get_screen_h(), "Keyboard Menu"),
      has_conflict(false),
      dialog_open(false),
      dialog_kind(0),
      dialog(nullptr) {
  for (int i = 0; i < row_count; ++i) {
    const Row& r = rows[i];
    this->*r.field = panel.add_getkey(system, row_x, row_y(i), row_w, row_h, kb.get_keycode1(r.slot),
                                      kb.get_keycode2(r.slot), r.label, i + 1);
  }
  but_back = panel.add_button(system, 180, 500, 140, 35, "Back", back_id);

  // The directions keep their primary keys: only the alternative can change.
  for (IGetKey* row : {row_up, row_left, row_right, row_down}) row->disable();

  // Up and down wrap around. For row 0, (0 + 11) % 12 gives row 11 above; for row 11, 12 % 12
  // gives row 0 below. Adding row_count first keeps the remainder from going negative. Left leads
  // to Back from any row.
  for (int i = 0; i < row_count; ++i) {
    IGetKey* above = this->*rows[(i + row_count - 1) % row_count].field;
    IGetKey* below = this->*rows[(i + 1) % row_count].field;
    panel.set_adjacent_buttons(this->*rows[i].field, above, but_back, nullptr, below);
  }
  panel.set_adjacent_buttons(but_back, row_up, nullptr, row_act1, row_select);

  // The order matters: the list is centred on whichever widget has the focus, so Action 1 is
  // focused for the scroll, and Back takes the focus afterwards without moving the list.
  panel.set_used_but(row_act1);
  reposition();
  panel.set_used_but(but_back);

  has_conflict = false;
  // Bindings that already clash when the menu opens are marked before the first tick.
  restore(kb);
}

OptionsKeyboardMenu::~OptionsKeyboardMenu() { delete dialog; }

IGetKey* OptionsKeyboardMenu::get_row(int id) {
  if (id < 1 || id > row_count) return nullptr;
  return this->*rows[id - 1].field;
}

void OptionsKeyboardMenu::update(ActionManager& am, Keyboard& kb) {
  if (dialog_open) {
    // Copied first, because run_nested_dialog clears dialog_kind once the answer is in.
    const int kind = dialog_kind;
    const int choice = run_nested_dialog(dialog, dialog_open, dialog_kind, am, kb);
    // OK (2) accepts the shared keys and leaves; Cancel (1) just returns to the list.
    if (kind == 1 && choice == 2) app->set_menu(MENU_MAIN);
    return;
  }
  const int id = panel.update(am, kb);
  IButton* focused = panel.get_used_but();
  // With Back focused the scroll stays put; centring on Back would pull the list away from the row
  // last used.
  if (focused != but_back) {
    reposition();
    // Right from Back leads back to the row that was focused last.
    panel.set_adjacent_buttons(but_back, row_up, nullptr, focused, row_select);
  }
  // Ids start at 1 and table lines at 0: id 5 runs rows[4], which is fun_act1.
  if (id >= 1 && id <= row_count) (this->*rows[id - 1].handler)(kb);
  if (id == back_id) fun_back();
  // Leaving with the quit key asks nothing and keeps every change.
  if (am.quit()) app->set_menu(MENU_OPTIONS);
}

void OptionsKeyboardMenu::draw(long tick) {
  draw_background();
  panel.draw(static_cast<int>(tick));
  if (dialog_open) dialog->draw(tick);
}

void OptionsKeyboardMenu::write_row(int index, Keyboard& kb) {
  IGetKey* row = this->*rows[index].field;
  kb.set_key(rows[index].slot, row->get_value1(), row->get_value2());
  // All rows are tested, since one new key can create or end a clash in another row.
  restore(kb);
}

// The number passed is the slot's line in rows, so reordering the table means renumbering these
// handlers.
void OptionsKeyboardMenu::fun_up(Keyboard& kb) { write_row(0, kb); }
void OptionsKeyboardMenu::fun_left(Keyboard& kb) { write_row(1, kb); }
void OptionsKeyboardMenu::fun_right(Keyboard& kb) { write_row(2, kb); }
void OptionsKeyboardMenu::fun_down(Keyboard& kb) { write_row(3, kb); }
void OptionsKeyboardMenu::fun_act1(Keyboard& kb) { write_row(4, kb); }
void OptionsKeyboardMenu::fun_act2(Keyboard& kb) { write_row(5, kb); }
void OptionsKeyboardMenu::fun_act3(Keyboard& kb) { write_row(6, kb); }
void OptionsKeyboardMenu::fun_act4(Keyboard& kb) { write_row(7, kb); }
void OptionsKeyboardMenu::fun_ltrigger(Keyboard& kb) { write_row(8, kb); }
void OptionsKeyboardMenu::fun_rtrigger(Keyboard& kb) { write_row(9, kb); }
void OptionsKeyboardMenu::fun_start(Keyboard& kb) { write_row(10, kb); }
void OptionsKeyboardMenu::fun_select(Keyboard& kb) { write_row(11, kb); }

void OptionsKeyboardMenu::fun_back() {
  if (!has_conflict) {
    app->set_menu(MENU_MAIN);
    return;
  }
  dialog_kind = 1;
  dialog_open = true;
  dialog = new DialogMenu(system, "Warning: Same key used for more than one action. Use these settings?", true, 216,
                          121, 320);
}

void OptionsKeyboardMenu::restore(Keyboard& kb) {
  // Cleared first, so that Back stops asking once the last clash is gone.
  has_conflict = false;
  // Every row is tested, so that every shared key gets its mark.
  for (const Row& r : rows) {
    if ((this->*r.field)->test(kb) != 0) has_conflict = true;
  }
}

void OptionsKeyboardMenu::reposition() { centre_on_focus(but_back); }

// Tests a single row and leaves has_conflict as restore last set it.
int OptionsKeyboardMenu::on_conflict(KEY_TYPE t, Keyboard& kb) {
  for (const Row& r : rows) {
    if (r.slot == t) return (this->*r.field)->test(kb);
  }
  return 0;
}

int OptionsKeyboardMenu::max_y() {
  int bottom = 0;
  for (const Row& r : rows) {
    IGetKey* row = this->*r.field;
    bottom = std::max(bottom, row->get_y() + row->get_h());
  }
  return bottom;
}
