#pragma once
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "gui/interactive.h"

class ActionManager;
class Application;
class DialogMenu;
class IPartSystem;
class Keyboard;

// The menu background: tile mirrored in 2x2 blocks from the top-left corner
// over a screen_w x screen_h screen, one draw call per tile, under whatever
// holding state the caller set.
void draw_mirrored_tiles(ALLEGRO_BITMAP* tile, int screen_w, int screen_h);

// One screen of the menu system: a panel of widgets plus the behaviour
// around it. The Application creates one per menu request, calls update once
// per tick and draw once per frame, and deletes it through a RootMenu pointer.
class RootMenu {
 public:
  // Needs ResourceManager::resMan for the font and the background tile.
  RootMenu(IPartSystem* system, int x, int y, int w, int h, const char* title);
  // Subclasses free their nested dialog; the font and the tile stay with the
  // resource manager.
  virtual ~RootMenu();
  RootMenu(const RootMenu&) = delete;
  RootMenu& operator=(const RootMenu&) = delete;

  // One tick; the default runs the panel and ignores what it reports.
  virtual void update(ActionManager& am, Keyboard& kb);
  // Draws into the current target; tick animates the buttons.
  virtual void draw(long tick);

  Interactive& get_panel() { return panel; }

  // The one Application; menus place their requests with it.
  static Application* app;

 protected:
  // Clears the target to black, then mirrors the background tile in 2x2
  // blocks over the whole logical screen. Into a target of the logical
  // screen's size under no transform (the Application's picture), it copies
  // the same pixels from a picture of them kept from the first time.
  void draw_background();
  // One tick of a nested dialog open over the menu. Once it has its answer
  // the dialog is deleted and the three fields cleared; the answer (1 Cancel,
  // 2 OK) is returned then, 0 while the dialog stays open.
  static int run_nested_dialog(DialogMenu*& dialog, bool& dialog_open, int& dialog_kind, ActionManager& am,
                               Keyboard& kb);
  // For the screen-tall binding lists: scrolls the panel so that the focused
  // widget sits in the vertical centre of the screen, and keeps back centred
  // vertically, 20 pixels from the left edge, whatever the scroll.
  void centre_on_focus(IButton* back);

  IPartSystem* system;
  ALLEGRO_FONT* font;
  ALLEGRO_BITMAP* bg;
  Interactive panel;

 private:
  // Makes backdrop hold the background as painted over the given target with
  // the current blender; false if it cannot be made.
  bool make_backdrop(ALLEGRO_BITMAP* target, const int (&blender)[6]);

  // The background painted once and copied from then on: in a menu that
  // repaints only around its particles, painting the tiles again was the
  // largest part of that repaint. Made again for another size, pixel format
  // or blender.
  ALLEGRO_BITMAP* backdrop = nullptr;
  int backdrop_blender[6] = {};
};
