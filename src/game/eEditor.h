#pragma once
#include "input/key.h"
#include "input/mouse.h"
#include "util/digest.h"

class Game;

// Edits the running game with the mouse while the game is in edit mode: the
// left button adds an obstacle under the pointer, the right button puts the
// player's top-left corner there, the start key runs the save command. Clicks
// in the black margins around the picture do nothing.
class eEditor {
 public:
  explicit eEditor(Game* game);
  ~eEditor();
  eEditor(const eEditor&) = delete;
  eEditor& operator=(const eEditor&) = delete;

  // One tick of editing.
  void update(Mouse& mouse, Keyboard& keyboard);
  // Says "file was opened" (or "no file opened") on standard output; there is
  // no level format yet, so nothing is written.
  void save();
  // Draws nothing: the editor has no picture of its own yet.
  void draw();
  // The pointer as the editor last saw it.
  void digest(Digest& d) const;

 private:
  Game* game;
  // The pointer in screen pixels, as of the latest update.
  double mouse_x;
  double mouse_y;
};
