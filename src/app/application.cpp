#include "app/application.h"

#include <allegro5/allegro_primitives.h>

#include <cstdio>

#include "game/gamesHandler.h"
#include "gui/interactive.h"
#include "gui/particles.h"
#include "input/joystick.h"
#include "media/blit.h"
#include "media/resources.h"
#include "menus/DialogMenu.h"
#include "menus/OptionsJoystickMenu.h"
#include "menus/OptionsKeyboardMenu.h"
#include "menus/mainMenu.h"
#include "util/configure.h"
#include "util/random.h"

namespace {

// Whether bmp drawn at (x, y) under the current transform covers every pixel
// of the target bitmap.
bool covers_target(ALLEGRO_BITMAP* bmp, int x, int y) {
  float x0 = x, y0 = y;
  float x1 = x + al_get_bitmap_width(bmp), y1 = y + al_get_bitmap_height(bmp);
  const ALLEGRO_TRANSFORM* t = al_get_current_transform();
  al_transform_coordinates(t, &x0, &y0);
  al_transform_coordinates(t, &x1, &y1);
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  return x0 <= 0 && y0 <= 0 && x1 >= al_get_bitmap_width(target) && y1 >= al_get_bitmap_height(target);
}

constexpr int kFadeTicks = 16;
// What the Application's dialog asks.
constexpr int kDialogQuit = 1;
constexpr int kAnswerOk = 2;
}

PictureFit fit_picture(int display_w, int display_h, int screen_w, int screen_h) {
  int scale = 1;
  if (screen_w > 0 && screen_h > 0) {
    while (display_w >= (scale + 1) * screen_w && display_h >= (scale + 1) * screen_h) scale++;
  }
  return PictureFit{scale, (display_w - scale * screen_w) / (2 * scale),
                    (display_h - scale * screen_h) / (2 * scale)};
}

Application::Application(ALLEGRO_DISPLAY* display, Settings* settings)
    : redraw(true),
      done(false),
      ticks(0),
      partsys(nullptr),
      settings(settings),
      state(STATE_NEW_GAME),
      screen_w(settings->get_screen_w()),
      screen_h(settings->get_screen_h()),
      display(display),
      buffer(nullptr),
      transform{},
      offset_x(0),
      offset_y(0),
      scale(1),
      dialog_open(false),
      dialog_kind(0),
      dialog(nullptr),
      games(nullptr),
      transition(settings->get_screen_w(), settings->get_screen_h()),
      menu(nullptr),
      menu_id(MENU_MAIN),
      font(nullptr),
      owns_resources(false),
      fit_w(display ? al_get_display_width(display) : 0),
      fit_h(display ? al_get_display_height(display) : 0),
      forced_w(0),
      forced_h(0) {
  // The one manager; a second Application in the same process (tests) shares it.
  owns_resources = ResourceManager::resMan == nullptr;
  if (owns_resources) ResourceManager::resMan = new ResourceManager();
  partsys = new IPartSystem();
  ResourceManager::resMan->add_resource(kGameFontPath, FILE_FNT, true, kGameFontSize);
  font = ResourceManager::resMan->get_fnt(kGameFontPath, kGameFontSize);
  RootMenu::app = this;
  GamesHandler::app = this;
  actions.add_keyboard(&keyboard);
  games = new GamesHandler(settings);
  create_buffer();
  actions.manage_joysticks();
  // The pointer lies on the picture wherever the logical screen is drawn:
  // an unfitted window shows all of it, and every fit says it again.
  mouse.set_picture_size(screen_w, screen_h);
  // A window started in full-screen mode is fitted at once; otherwise the
  // transform is not put into use: until the first switch the display draws
  // unscaled.
  if (settings->get_fullscreen())
    fit_to_display();
  else
    al_identity_transform(&transform);
}

Application::~Application() {
  delete dialog;
  dialog = nullptr;
  dialog_open = false;
  games->end_game();
  delete games;
  games = nullptr;
  if (buffer) al_destroy_bitmap(buffer);
  buffer = nullptr;
  ResourceManager::resMan->remove_resource(kGameFontPath, FILE_FNT);
  // The menu's own kind of destructor frees its nested dialog; its panel
  // draws nothing on the way out, so the font given back above is not used.
  delete menu;
  menu = nullptr;
  delete partsys;
  partsys = nullptr;
  if (RootMenu::app == this) RootMenu::app = nullptr;
  // Every font loaded from a file must be gone before the file system shuts
  // down after the event loop: a font destroyed later reads a closed file.
  if (owns_resources) {
    delete ResourceManager::resMan;
    ResourceManager::resMan = nullptr;
  }
}

void Application::create_buffer() {
  buffer = al_create_bitmap(screen_w, screen_h);
  if (!buffer) {
    std::fputs("create_bitmap failed!\n", stderr);
    return;
  }
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  al_set_target_bitmap(buffer);
  al_clear_to_color(al_map_rgb(255, 255, 255));
  al_set_target_bitmap(target);
}

void Application::update(ALLEGRO_EVENT* ev) {
  if (done) return;
  switch (ev->type) {
    case ALLEGRO_EVENT_TIMER:
      tick();
      break;
    case ALLEGRO_EVENT_DISPLAY_CLOSE:
      // In play the close button asks first: the game would be lost.
      if (state != STATE_GAME) {
        done = true;
      } else if (!dialog_open) {
        open_quit_dialog("Quit without saving?");
      }
      break;
    case ALLEGRO_EVENT_DISPLAY_RESIZE:
      // The window only changes size when we switch it; nothing to acknowledge.
      break;
    case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT:
      // Key-up events go to the window that has the focus, so without this a
      // key held while switching away would stay down.
      for (int i = 0; i < actions.get_num_joys(); i++) actions.get_joy(i)->on_blur();
      keyboard.on_blur();
      mouse.on_blur();
      break;
    case ALLEGRO_EVENT_JOYSTICK_CONFIGURATION:
      kept.forget();
      actions.manage_joysticks();
      Joystick::start_msg("Joystick plugin/out detected.");
      break;
    default:
      route_input(ev);
      break;
  }
}

void Application::route_input(ALLEGRO_EVENT* ev) {
  for (int i = 0; i < actions.get_num_joys(); i++) actions.get_joy(i)->on_event(ev);
  keyboard.on_event(ev);
  mouse.on_event(ev, -offset_x, -offset_y, scale);
}

void Application::tick() {
  for (int i = 0; i < actions.get_num_joys(); i++) actions.get_joy(i)->on_timer();
  keyboard.on_timer();
  mouse.on_timer();
  Joystick::count_msg();
  ticks += 1;
  partsys->update();
  if (dialog_open) {
    // Everything else stays frozen, the wipe included.
    run_dialog();
  } else {
    run_state();
    if (transition.isTransfering()) transition.transfer(buffer);
  }
  function_keys();
  redraw = true;
}

void Application::run_state() {
  kept.game_ran();
  switch (state) {
    case STATE_NEW_GAME:
      // A fresh main menu waits behind the game for the select action.
      delete menu;
      menu = new MainMenu(partsys, actions);
      games->new_game();
      set_app_state(STATE_GAME, true);
      [[fallthrough]];
    case STATE_GAME:
      games->get_game()->run(ticks, actions, keyboard, mouse);
      if (actions.SELECT()) set_menu(MENU_MAIN);
      if (actions.quit() && !dialog_open) open_quit_dialog("Quit game?");
      break;
    case STATE_MENU_OPEN:
      create_menu();
      set_app_state(STATE_MENU, false);
      menu->update(actions, keyboard);
      break;
    case STATE_MENU:
      // Only a menu build leads here in play; a caller setting the state
      // directly finds no menu to run.
      if (menu) menu->update(actions, keyboard);
      break;
    default:
      // Quitting waits for a running wipe to finish.
      if (!transition.isTransfering()) done = true;
      break;
  }
}

void Application::create_menu() {
  delete menu;
  menu = nullptr;
  switch (menu_id) {
    case MENU_KEYBOARD:
      menu = new OptionsKeyboardMenu(partsys, keyboard);
      break;
    case MENU_JOYSTICK:
      menu = new OptionsJoystickMenu(partsys, actions);
      break;
    default:
      menu = new MainMenu(partsys, actions);
      break;
  }
}

void Application::open_quit_dialog(const char* text) {
  dialog_kind = kDialogQuit;
  dialog_open = true;
  dialog = new DialogMenu(partsys, text, true, 216, 121, 320);
}

void Application::run_dialog() {
  dialog->update(actions, keyboard);
  if (!dialog->done()) return;
  if (dialog_kind == kDialogQuit && dialog->get_choice() == kAnswerOk) done = true;
  delete dialog;
  dialog = nullptr;
  dialog_kind = 0;
  dialog_open = false;
}

// F4 and F3 switch the window in every state, also under a dialog.
void Application::function_keys() {
  if (!keyboard.get_any()->pressed()) return;
  if (keyboard.get_anycode() == ALLEGRO_KEY_F4) {
    settings->set_fullscreen(true);
    fullscreen(true);
  }
  if (keyboard.get_anycode() == ALLEGRO_KEY_F3) {
    settings->set_fullscreen(false);
    fullscreen(false);
  }
}

void Application::draw() {
  if (done) return;
  // The wipe's step reads the picture as the ticks left it: composed before
  // the picture is drawn again.
  transition.compose();
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  int op, src, dst, alpha_op, alpha_src, alpha_dst;
  al_get_separate_blender(&op, &src, &dst, &alpha_op, &alpha_src, &alpha_dst);
  if (buffer) {
    al_set_target_bitmap(buffer);
    // The colours blend as always, but the picture's own alpha is combined as
    // "over" (src + dst * (1 - src alpha)): an opaque picture stays opaque.
    // Blended as colour, a band of white at alpha 63 would leave the picture
    // 0.82 opaque there, and the wipe and the screen would show it darkened.
    al_set_separate_blender(op, src, dst, ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
    switch (state) {
      case STATE_QUIT: {
        ALLEGRO_COLOR white = al_map_rgb(255, 255, 255);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        al_draw_line(0, 0, screen_w, screen_h, white, 0);
        al_draw_line(0, screen_h, screen_w, 0, white, 0);
        kept.forget();
        break;
      }
      case STATE_GAME:
        if (!kept.keeps_frozen_game(dialog_open)) games->get_game()->display(ticks);
        break;
      case STATE_MENU:
        if (menu) kept.draw_menu(menu, ticks, screen_w, screen_h);
        break;
      default:
        // The picture keeps what was last drawn into it.
        break;
    }
    al_set_target_bitmap(target);
  }
  ALLEGRO_BITMAP* picture = transition.isTransfering() ? transition.get() : buffer;
  // The picture is copied, not blended, so where it covers the whole target
  // (a window, or full screen without margins) it replaces every pixel and
  // sample there, and a clear first would change none of them. Drawing
  // everything whole clears all the same.
  if (!picture || kept.get_full_redraw() || !covers_target(picture, picture_x(), picture_y()))
    al_clear_to_color(al_map_rgb(0, 0, 0));
  if (picture) {
    // Copied, not blended: the screen shows the picture's colours as they
    // are. The wipe's composed picture is not opaque where its rows blend.
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    if (kept.get_full_redraw() || !blit_to_backbuffer(picture, picture_x(), picture_y()))
      al_draw_bitmap(picture, picture_x(), picture_y(), 0);
  }
  al_set_separate_blender(op, src, dst, alpha_op, alpha_src, alpha_dst);
  // The dialog goes straight onto the display, over the picture and without its offset.
  if (dialog_open) dialog->draw(ticks);
  Joystick::display_msg(font);
  redraw = false;
}

int Application::picture_x() const { return settings->get_fullscreen() ? offset_x : 0; }

int Application::picture_y() const { return settings->get_fullscreen() ? offset_y : 0; }

void Application::to_screen(int x, int y, int& sx, int& sy) const {
  sx = scale * (x + picture_x()) + (scale - 1) / 2;
  sy = scale * (y + picture_y()) + (scale - 1) / 2;
}

void Application::fullscreen(bool on) {
  kept.forget();
  al_set_display_flag(display, ALLEGRO_FULLSCREEN_WINDOW, on);
  fit_to_display();
}

void Application::resize(int w, int h) {
  screen_w = w;
  screen_h = h;
  al_resize_display(display, w, h);
  // A wipe's step not composed yet reads the picture that goes now.
  transition.compose();
  if (buffer) al_destroy_bitmap(buffer);
  create_buffer();
  kept.forget();
  fit_to_display();
}

// Reads the display size only now: the window manager has acknowledged the
// switch by then, and acknowledging resets the back buffer's transform.
void Application::fit_to_display() {
  fit_w = forced_w > 0 ? forced_w : al_get_display_width(display);
  fit_h = forced_h > 0 ? forced_h : al_get_display_height(display);
  PictureFit fit = fit_picture(fit_w, fit_h, screen_w, screen_h);
  scale = fit.scale;
  offset_x = fit.offset_x;
  offset_y = fit.offset_y;
  mouse.set_picture_size(screen_w, screen_h);
  al_identity_transform(&transform);
  al_scale_transform(&transform, scale, scale);
  al_use_transform(&transform);
}

void Application::set_app_state(APP_STATE s, bool fade) {
  transition.setup(buffer, fade ? kFadeTicks : 0, TRANS_WIPE);
  state = s;
}

void Application::set_menu(APP_MENU_ID id) {
  menu_id = id;
  set_app_state(STATE_MENU_OPEN, false);
}

void Application::set_full_redraw(bool on) {
  kept.set_full_redraw(on);
  transition.set_full_compose(on);
}

void Application::use_display_size(int w, int h) {
  forced_w = w;
  forced_h = h;
  // A picture fitted already (a window that started in full screen) is
  // fitted again, to the given size.
  if (settings->get_fullscreen()) {
    kept.forget();
    fit_to_display();
  }
}

void Application::digest(DigestParts& parts) const {
  Digest app;
  app.add(static_cast<int>(state));
  app.add(static_cast<int>(menu_id));
  app.add(ticks);
  app.add(done);
  app.add(dialog_open);
  app.add(dialog_kind);
  app.add(settings->get_fullscreen());
  app.add(screen_w);
  app.add(screen_h);
  app.add(scale);
  app.add(offset_x);
  app.add(offset_y);
  app.add(fit_w);
  app.add(fit_h);
  transition.digest(app);
  app.add(Joystick::msg_text);
  app.add(Joystick::msg_count);
  parts.push_back({"app", app.value()});

  Digest input;
  actions.digest_input(input);
  mouse.digest(input);
  parts.push_back({"input", input.value()});

  Digest bindings;
  actions.digest_bindings(bindings);
  parts.push_back({"bindings", bindings.value()});

  // Every living panel, topmost first: the menu's, a dialog's over it, the
  // quit dialog's; the focus is the topmost panel's focused widget.
  Digest menus, focus;
  int depth = 0;
  for (const Interactive* p = IPartSystem::topInteract; p; p = p->below()) {
    p->digest(menus);
    if (depth++ == 0) p->digest_focus(focus);
  }
  menus.add(depth);
  parts.push_back({"menu", menus.value()});
  parts.push_back({"focus", focus.value()});

  Digest particles;
  if (partsys) partsys->digest(particles);
  parts.push_back({"particles", particles.value()});

  Digest game, player, obstacles;
  const Game* g = games ? games->current() : nullptr;
  game.add(g != nullptr);
  if (g) {
    g->digest(game);
    g->digest_player(player);
    g->digest_obstacles(obstacles);
  }
  parts.push_back({"game", game.value()});
  parts.push_back({"player", player.value()});
  parts.push_back({"obstacles", obstacles.value()});

  Digest rand;
  rand.add(rand_draws());
  parts.push_back({"rand", rand.value()});
}
