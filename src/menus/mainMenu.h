#pragma once
#include <string>

#include "menus/menu.h"

class Joystick;

// The hub: a new game, the two binding menus, help, quit and the full-screen
// switch. Its one nested dialog is a message with an OK button.
class MainMenu : public RootMenu {
 public:
  // Refreshes the joystick list; without a joystick the Joystick button is
  // greyed but can still be activated.
  MainMenu(IPartSystem* system, ActionManager& am);
  ~MainMenu() override;

  void update(ActionManager& am, Keyboard& kb) override;
  void draw(long tick) override;

  void fun_startgame();
  void fun_keyboard();
  void fun_joystick(ActionManager& am);
  // The controls, named after the keyboard's current bindings and those of
  // the newest connected pad (the one the joystick menu edits), in a message
  // of several lines centred on the screen.
  void fun_help(ActionManager& am, Keyboard& kb);
  // That message: moving, jumping, the blocks, the editor, the menu, the
  // window and quitting, one line each (the blocks take two). With a pad,
  // the lines of running, jumping and the menu also name its inputs.
  static std::string controls_text(Keyboard& kb, Joystick* pad = nullptr);
  void fun_quit();
  void fun_fullscreen();

  // Null while no dialog is open.
  DialogMenu* get_dialog() { return dialog; }
  IButton* get_button(int id);

 private:
  void open_message(const char* text);

  bool was_fullscreen;
  bool dialog_open;
  int dialog_kind;
  DialogMenu* dialog;
  IButton* but_continue;
  IButton* but_keyboard;
  IButton* but_joystick;
  IButton* but_help;
  IButton* but_quit;
  IButton* but_fullscreen;
  // The dialog keeps only a pointer to its text.
  std::string help_text;
};
