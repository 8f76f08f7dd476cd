#pragma once
#include <cstdint>

#include "gui/drawbox.h"

class RootMenu;

// What the off-screen picture still holds from the last frame, so that a
// frame can leave alone what has not changed. The rules:
// - A frame draws the whole picture unless one of the two cases below holds;
//   forget() (a new picture, a display change, a hot plug) makes the next
//   frame draw it whole in any case.
// - The game under the quit dialog does not run: once drawn after the game
//   last ran, the picture is kept as it is until the dialog closes.
// - A menu draws nothing that depends on the tick: when every panel on the
//   stack has the same look as last frame, only the box that last frame's and
//   this frame's particles cover is drawn again, clipped, the whole menu as
//   usual inside it.
// With full redraw on, every frame draws the whole picture.
class KeptPicture {
 public:
  void forget() { kind = NOTHING; }
  // The game has run (or may have): a picture of it is no longer current.
  void game_ran() {
    if (kind == FROZEN_GAME) kind = NOTHING;
  }
  // Call when the game is to be drawn: true when the picture already shows
  // it frozen under the open dialog and need not be drawn again.
  bool keeps_frozen_game(bool dialog_open);
  // Draws menu into the current target, the picture of w x h pixels, as the
  // rules above allow.
  void draw_menu(RootMenu* menu, long tick, int w, int h);

  void set_full_redraw(bool on) { full_redraw = on; }
  bool get_full_redraw() const { return full_redraw; }

 private:
  enum Kind { NOTHING, FROZEN_GAME, MENU };
  Kind kind = NOTHING;
  bool full_redraw = false;
  // For MENU: the look of the panels and the box their particles covered.
  std::uint64_t menu_look = 0;
  DrawBox menu_box;
};
