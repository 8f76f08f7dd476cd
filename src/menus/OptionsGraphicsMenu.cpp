/*
 * Lets the player flip a pending full-screen flag that reaches the settings and the display only
 * through OK. Each tick the panel reports the id of an activated button, and update passes it to
 * the matching handler.
 */
#include "menus/OptionsGraphicsMenu.h"

#include "app/application.h"
#include "input/action.h"
#include "util/configure.h"

namespace {
enum GRAPHICS_BUTTON { BUT_FULLSCREEN = 1, BUT_OK, BUT_BACK };
}  // namespace

OptionsGraphicsMenu::OptionsGraphicsMenu(IPartSystem* system)
    : RootMenu(system, 0, 0, 432, 243, "Graphics Menu"), want_fullscreen(false) {
  but_fullscreen = panel.add_button(system, 210, 20, 140, 35, "Fullscreen", BUT_FULLSCREEN);
  but_ok = panel.add_button(system, 210, 110, 140, 35, "OK", BUT_OK);
  but_back = panel.add_button(system, 20, 160, 140, 35, "Back", BUT_BACK);
  // The neighbours after the button go up, left, right, down; null means none that way.
  panel.set_adjacent_buttons(but_fullscreen, but_back, nullptr, nullptr, but_ok);
  panel.set_adjacent_buttons(but_ok, but_fullscreen, but_back, nullptr, but_back);
  panel.set_adjacent_buttons(but_back, but_ok, nullptr, but_ok, nullptr);
  panel.set_used_but(but_ok);
}

IButton* OptionsGraphicsMenu::get_button(int id) {
  switch (id) {
    case BUT_FULLSCREEN: return but_fullscreen;
    case BUT_OK: return but_ok;
    case BUT_BACK: return but_back;
  }
  return nullptr;
}

void OptionsGraphicsMenu::update(ActionManager& am, Keyboard& kb) {
  switch (panel.update(am, kb)) {
    case BUT_FULLSCREEN: fun_fullscreen(); break;
    case BUT_OK: fun_ok(); break;
    case BUT_BACK: fun_back(); break;
    default: break;
  }
  // Tested after the buttons, so an OK on the same tick has already applied its choice.
  if (am.quit()) app->set_menu(MENU_MAIN);
}

void OptionsGraphicsMenu::draw(long tick) {
  draw_background();
  panel.draw(static_cast<int>(tick));
}

void OptionsGraphicsMenu::fun_fullscreen() {
  want_fullscreen = !want_fullscreen;
  // The label names what the next press selects: after one press the flag is true and the button
  // reads "Windowed".
  but_fullscreen->set_label(want_fullscreen ? "Windowed" : "Fullscreen");
}

// Pressed without a toggle first, this requests windowed mode, since the flag starts false.
void OptionsGraphicsMenu::fun_ok() {
  app->settings->set_fullscreen(want_fullscreen);
  app->fullscreen(want_fullscreen);
  app->set_menu(MENU_OPTIONS);
}

void OptionsGraphicsMenu::fun_submit() { fun_ok(); }

void OptionsGraphicsMenu::fun_back() { app->set_menu(MENU_OPTIONS); }
