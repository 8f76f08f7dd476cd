#pragma once
#include "menus/menu.h"

// A small modal box with a message and OK, or OK and Cancel. Its
// owner routes update and draw to it instead of its own panel, polls done()
// every tick, reads get_choice() and deletes it. The dialog changes no other
// state.
class DialogMenu : public RootMenu {
 public:
  // Centred on (cx, cy) with nominal width w; the box then fits itself to the
  // text plus a 10-pixel margin on each side, at least 200 wide with two
  // buttons and 180 with one, growing to the right. text is not copied. A
  // text with line breaks is shown as left-aligned lines with the buttons
  // 20 pixels below them; the box is as wide as the widest line and as tall
  // as the lines need, still centred on cy.
  DialogMenu(IPartSystem* system, const char* text, bool two_buttons, int cx, int cy, int w);

  // The quit key answers Cancel, even when OK was activated on the same tick.
  void update(ActionManager& am, Keyboard& kb) override;
  void draw(long tick) override;

  bool done();
  // 1 for Cancel or the quit key, 2 for OK; meaningful once done().
  int get_choice();
  void fun_ok();
  void fun_cancel();

  const char* get_text() { return text; }
  int get_line_count() { return line_count; }
  IButton* get_ok() { return but_ok; }
  // Null in the one-button form.
  IButton* get_cancel() { return but_cancel; }

 private:
  int choice;
  bool is_done;
  const char* text;
  int line_count;
  IButton* but_ok;
  IButton* but_cancel;
};
