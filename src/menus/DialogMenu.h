#pragma once
#include "menus/menu.h"

// A small modal box with a one-line message and OK, or OK and Cancel. Its
// owner routes update and draw to it instead of its own panel, polls done()
// every tick, reads get_choice() and deletes it. The dialog changes no other
// state.
class DialogMenu : public RootMenu {
 public:
  // Centred on (cx, cy) with nominal width w; the box then fits itself to the
  // text plus a 10-pixel margin on each side, at least 200 wide with two
  // buttons and 180 with one, growing to the right. text is not copied.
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
  IButton* get_ok() { return but_ok; }
  // Null in the one-button form.
  IButton* get_cancel() { return but_cancel; }

 private:
  int choice;
  bool is_done;
  const char* text;
  IButton* but_ok;
  IButton* but_cancel;
};
