/*
 * Lays out the six buttons of the start screen and turns the id the panel reports into a request
 * to the Application or a message dialog. An open dialog takes the whole tick, so neither the
 * buttons nor the quit key act until it is answered. The help text is put together from the
 * bindings in force at that moment, with the pad's inputs added if there is one. The Joystick
 * button looks for pads again when pressed, so the state found at construction does not bind it.
 */
#include "menus/mainMenu.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "app/application.h"
#include "input/action.h"
#include "input/joystick.h"
#include "input/key.h"
#include "menus/DialogMenu.h"
#include "util/configure.h"

namespace {
// Ids start at 1; a value outside this list falls through to default in update and to null in
// get_button.
enum MAIN_BUTTON { BUT_CONTINUE = 1, BUT_KEYBOARD, BUT_JOYSTICK, BUT_HELP, BUT_QUIT, BUT_FULLSCREEN };
}  // namespace

MainMenu::MainMenu(IPartSystem* system, ActionManager& am)
    : RootMenu(system, 130, 40, 320, 180, "Main Menu"),
      was_fullscreen(app->settings->get_fullscreen()),
      dialog_open(false),
      dialog_kind(0),
      dialog(nullptr) {
  but_continue = panel.add_button(system, 0, 50, 320, 35, "Continue Game", BUT_CONTINUE);
  but_keyboard = panel.add_button(system, 0, 100, 150, 35, "Keyboard", BUT_KEYBOARD);
  but_joystick = panel.add_button(system, 170, 100, 150, 35, "Joystick", BUT_JOYSTICK);
  but_help = panel.add_button(system, 0, 150, 320, 35, "Help (F1)", BUT_HELP);
  but_quit = panel.add_button(system, 0, 200, 320, 35, "Quit (ESC)", BUT_QUIT);
  but_fullscreen = panel.add_button(system, 340, 50, 150, 35, "Fullscreen (F4)", BUT_FULLSCREEN);

  // The list must be refreshed before it is counted, or the button would be greyed by an outdated
  // count.
  am.manage_joysticks();
  if (am.get_num_joys() == 0) but_joystick->disable();

  // The neighbours are given in the order up, left, right, down, and null means none on that side.
  // The links need not be mutual: down from Joystick goes to Help, but up from Help goes to
  // Keyboard.
  panel.set_adjacent_buttons(but_continue, nullptr, nullptr, but_fullscreen, but_keyboard);
  panel.set_adjacent_buttons(but_keyboard, but_continue, nullptr, but_joystick, but_help);
  panel.set_adjacent_buttons(but_joystick, but_continue, but_keyboard, nullptr, but_help);
  panel.set_adjacent_buttons(but_help, but_keyboard, nullptr, nullptr, but_quit);
  panel.set_adjacent_buttons(but_quit, but_help, nullptr, nullptr, nullptr);
  panel.set_adjacent_buttons(but_fullscreen, nullptr, but_continue, nullptr, nullptr);

  panel.set_used_but(but_continue);
  // The label names what pressing will do, not the present state: in full screen it offers the
  // window.
  but_fullscreen->set_label(was_fullscreen ? "Windowed (F3)" : "Fullscreen (F4)");
}

MainMenu::~MainMenu() { delete dialog; }

IButton* MainMenu::get_button(int id) {
  switch (id) {
    case BUT_CONTINUE: return but_continue;
    case BUT_KEYBOARD: return but_keyboard;
    case BUT_JOYSTICK: return but_joystick;
    case BUT_HELP: return but_help;
    case BUT_QUIT: return but_quit;
    case BUT_FULLSCREEN: return but_fullscreen;
  }
  return nullptr;
}

void MainMenu::update(ActionManager& am, Keyboard& kb) {
  // Returning here also keeps the handlers below from opening a second dialog over the first,
  // whose pointer would then be lost.
  if (dialog_open) {
    // Every dialog of this menu is a message: the answer only closes it.
    run_nested_dialog(dialog, dialog_open, dialog_kind, am, kb);
    return;
  }
  switch (panel.update(am, kb)) {
    case BUT_CONTINUE: fun_startgame(); break;
    case BUT_KEYBOARD: fun_keyboard(); break;
    case BUT_JOYSTICK: fun_joystick(am); break;
    case BUT_HELP: fun_help(am, kb); break;
    case BUT_QUIT: fun_quit(); break;
    case BUT_FULLSCREEN: fun_fullscreen(); break;
    default: break;
  }
  // The quit key makes the same request as the Quit button, whichever button has the focus.
  if (am.quit()) app->set_app_state(STATE_QUIT, false);
}

void MainMenu::draw(long tick) {
  draw_background();
  panel.draw(static_cast<int>(tick));
  if (dialog_open) dialog->draw(tick);
}

// The text must outlive the dialog, which does not copy it. A string literal does; a local
// std::string would not.
void MainMenu::open_message(const char* text) {
  dialog_kind = 1;
  dialog_open = true;
  dialog = new DialogMenu(system, text, false, 216, 121, 320);
}

void MainMenu::fun_startgame() { app->set_app_state(STATE_NEW_GAME, true); }

void MainMenu::fun_keyboard() { app->set_menu(MENU_KEYBOARD); }

void MainMenu::fun_joystick(ActionManager& am) {
  // Pads may have come or gone since the menu was built, so the list is refreshed before the
  // decision.
  am.manage_joysticks();
  // Asked through the device seam, which is Allegro's own count in the game.
  if (JoystickDevices::current().count() > 0) {
    app->set_menu(MENU_JOYSTICK);
  } else {
    open_message("No joystick plugged in.");
  }
}

namespace {
// "A", or "A or B": the keys bound to a slot, each named once.
std::string keys_of(Keyboard& kb, KEY_TYPE t) {
  const std::string first = kb.get_keyname1(t);
  // The codes are compared, not the names, to tell whether both places hold the same key.
  if (kb.get_keycode1(t) == kb.get_keycode2(t)) return first;
  return first + " or " + kb.get_keyname2(t);
}

// "; pad: " and the pad's inputs for the slots, each named once and as the
// joystick menu names them; nothing without a pad.
std::string pad_part(Joystick* pad, std::initializer_list<JOY_TYPE> slots) {
  // The empty string lets controls_text append this part without testing for a pad itself.
  if (!pad) return "";
  std::vector<std::string> names;
  for (JOY_TYPE t : slots) {
    int num = 0, axis = 0;
    bool is_axis = false, positive = false;
    pad->get_bntnum(t, num, axis, is_axis, positive);
    const std::string name = joy_input_name(pad->get_identity(), is_axis, num, axis, positive);
    // Compared by the name shown, keeping the order of the slots. If JOY_UP and JOY_A sit on one
    // input it appears once; on two inputs they are joined with "or".
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::string part = "; pad: ";
  for (std::size_t i = 0; i < names.size(); i++) part += (i > 0 ? " or " : "") + names[i];
  return part;
}
}  // namespace

// With P and Q bound to up and R in both places of action 1, the jump line reads "Jump: P or Q, or
// Action 1: R", followed by the pad part if there is a pad.
std::string MainMenu::controls_text(Keyboard& kb, Joystick* pad) {
  return "Run left: " + keys_of(kb, KEY_LEFT) + pad_part(pad, {JOY_LEFT}) + "\n" +
         "Run right: " + keys_of(kb, KEY_RIGHT) + pad_part(pad, {JOY_RIGHT}) + "\n" +
         "Jump: " + keys_of(kb, KEY_UP) + ", or Action 1: " + keys_of(kb, KEY_A) + pad_part(pad, {JOY_UP, JOY_A}) +
         "\n" +
         "Grey blocks carry you and crumble, blue ones shrink you,\n"
         "green ones make you jump higher, red ones only mark the way.\n"
         "F1: editor. Left click adds a block, right click puts you there.\n" +
         "Menu: " + keys_of(kb, KEY_SELECT) + pad_part(pad, {JOY_SELECT}) + "    Full screen: F4    Window: F3\n" +
         "Quit: " + keys_of(kb, KEY_QUIT);
}

void MainMenu::fun_help(ActionManager& am, Keyboard& kb) {
  // The text is finished before the dialog gets its pointer; assigning help_text while the dialog
  // is open could leave that pointer dangling. Joystick 0 is asked for only when the count shows
  // there is one.
  help_text = controls_text(kb, am.get_num_joys() > 0 ? am.get_joy(0) : nullptr);
  // Centred on the screen: the list is too tall for the messages' usual spot.
  dialog_kind = 1;
  dialog_open = true;
  dialog = new DialogMenu(system, help_text.c_str(), false, app->settings->get_screen_w() / 2,
                          app->settings->get_screen_h() / 2, 320);
}

void MainMenu::fun_quit() { app->set_app_state(STATE_QUIT, false); }

void MainMenu::fun_fullscreen() {
  Settings* settings = app->settings;
  // Taken from the settings rather than was_fullscreen, which keeps the state from when the menu
  // was built. From a window this gives true: the label turns to "Windowed (F3)", the setting is
  // stored and the display is switched.
  const bool to_fullscreen = !settings->get_fullscreen();
  but_fullscreen->set_label(to_fullscreen ? "Windowed (F3)" : "Fullscreen (F4)");
  settings->set_fullscreen(to_fullscreen);
  app->fullscreen(to_fullscreen);
}
