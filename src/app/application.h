#pragma once
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "app/kept_picture.h"
#include "app/transition.h"
#include "input/action.h"
#include "input/key.h"
#include "input/mouse.h"
#include "util/digest.h"

class DialogMenu;
class GamesHandler;
class IPartSystem;
class RootMenu;
class Settings;

enum APP_STATE {
  STATE_QUIT = 0,
  STATE_NEW_GAME = 1,
  STATE_GAME = 2,
  STATE_MENU_OPEN = 3,
  STATE_MENU = 4,
};

// The menu that the next menu build makes; any other value builds the main menu.
enum APP_MENU_ID {
  MENU_MAIN = 1,
  MENU_OPTIONS = 3,
  MENU_KEYBOARD = 4,
  MENU_JOYSTICK = 5,
};

// Where the logical screen sits on a display: the largest whole scale that fits
// both ways (at least 1) and the centring margins in logical pixels.
struct PictureFit {
  int scale;
  int offset_x;
  int offset_y;
};
PictureFit fit_picture(int display_w, int display_h, int screen_w, int screen_h);

// The one central object: owns the off-screen picture of the logical screen,
// runs the state machine once per timer tick, and draws the picture onto the
// display, scaled by a whole number and centred in full-screen mode.
//
// Members are declared in the order they are built; the buffer is released in
// the destructor's body, before the members (the transition) go.
class Application {
 public:
  Application(ALLEGRO_DISPLAY* display, Settings* settings);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Handles one event; ignored once done is set.
  void update(ALLEGRO_EVENT* ev);
  // Draws one frame onto the current target (the display's back buffer) and
  // clears redraw; draws nothing once done is set.
  void draw();
  // Switches the window to full-screen-window mode or back and recomputes the
  // scale and offsets. Call with the back buffer as the target: the scale goes
  // into its transform.
  void fullscreen(bool on);
  // Changes the logical screen size, the window and the off-screen picture.
  void resize(int w, int h);
  // With fade the change is shown as a 16-tick wipe; without, a running wipe stops.
  void set_app_state(APP_STATE s, bool fade);
  // The menu is built on the next tick.
  void set_menu(APP_MENU_ID id);
  // What decides the future and what a player sees, part by part: the
  // application's state, the input records, the bindings, the panels and
  // the focus, the particles, the game, the player, the obstacles and where
  // the rand sequence stands. Drawing changes none of it.
  void digest(DigestParts& parts) const;
  // From now on the scale and offsets are computed for a display of w x h
  // instead of the window's own size, at once in full screen: a replay fits
  // the picture as the recorded run did, whatever size the window here gets.
  // Call with the back buffer as the target, as fullscreen.
  void use_display_size(int w, int h);
  // On, every frame draws the whole picture and every wipe step composes the
  // whole wiped picture, keeping nothing from the frame before, and the
  // screen is cleared before the picture is drawn onto it, never blitted;
  // the same pixels either way.
  void set_full_redraw(bool on);
  // The display size the last fit used (the window's size at start).
  int get_fit_w() const { return fit_w; }
  int get_fit_h() const { return fit_h; }

  APP_STATE get_state() const { return state; }
  APP_MENU_ID get_menu_id() const { return menu_id; }
  int get_ticks() const { return ticks; }
  int get_scale() const { return scale; }
  int get_offset_x() const { return offset_x; }
  int get_offset_y() const { return offset_y; }
  // Where the picture's top left corner is drawn, in logical (unscaled)
  // pixels of the display: at the centring offsets in full screen, at the
  // window's corner otherwise. Frames are drawn, saved and clicked on by it.
  int picture_x() const;
  int picture_y() const;
  // The display pixel (sx, sy) at the centre of the picture's logical point
  // (x, y), as the current scale and placement show it.
  void to_screen(int x, int y, int& sx, int& sy) const;
  ALLEGRO_BITMAP* get_buffer() const { return buffer; }
  const Transition& get_transition() const { return transition; }
  GamesHandler* get_games() const { return games; }
  Keyboard& get_keyboard() { return keyboard; }
  Mouse& get_mouse() { return mouse; }
  ActionManager& get_actions() { return actions; }
  // The current menu, built on entering a menu and on every new game; null before the first game.
  RootMenu* get_menu() const { return menu; }
  // The open quit dialog, or null.
  DialogMenu* get_dialog() const { return dialog; }

  // Set when a timer tick has been handled; cleared by draw.
  bool redraw;
  // Once set, events are ignored, nothing is drawn and the event loop ends.
  bool done;

 private:
  void tick();
  void run_state();
  void function_keys();
  void route_input(ALLEGRO_EVENT* ev);
  // Replaces the current menu with a new one of the kind menu_id names; the
  // old one goes first, so the panel stack stays in order.
  void create_menu();
  // Opens the modal quit dialog, which freezes everything until answered.
  void open_quit_dialog(const char* text);
  void run_dialog();
  void fit_to_display();
  void create_buffer();

  int ticks;
  IPartSystem* partsys;

 public:
  Settings* settings;

 private:
  APP_STATE state;
  int screen_w;
  int screen_h;
  ALLEGRO_DISPLAY* display;
  ALLEGRO_BITMAP* buffer;
  ALLEGRO_TRANSFORM transform;
  int offset_x;
  int offset_y;
  int scale;
  bool dialog_open;
  int dialog_kind;
  DialogMenu* dialog;
  GamesHandler* games;
  Keyboard keyboard;
  Mouse mouse;
  ActionManager actions;
  Transition transition;
  KeptPicture kept;
  RootMenu* menu;
  APP_MENU_ID menu_id;
  ALLEGRO_FONT* font;
  bool owns_resources;
  int fit_w;
  int fit_h;
  int forced_w;
  int forced_h;
};
