#pragma once
#include "menus/menu.h"

// A choice between full-screen and windowed display, applied with OK. The
// Application never builds it: the main menu's own button does the switch.
class OptionsGraphicsMenu : public RootMenu {
 public:
  explicit OptionsGraphicsMenu(IPartSystem* system);

  void update(ActionManager& am, Keyboard& kb) override;
  void draw(long tick) override;

  // Toggles the pending choice, which starts as windowed whatever the mode.
  void fun_fullscreen();
  // Applies the pending choice and leaves.
  void fun_ok();
  void fun_submit();
  // Leaves without changing anything.
  void fun_back();

  bool get_want_fullscreen() { return want_fullscreen; }
  IButton* get_button(int id);

 private:
  bool want_fullscreen;
  IButton* but_fullscreen;
  IButton* but_ok;
  IButton* but_back;
};
