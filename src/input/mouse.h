#pragma once
#include <allegro5/allegro.h>

#include "input/control.h"

// Mouse position in logical screen pixels and the two buttons.
class Mouse {
 public:
  Mouse();
  // off_x/off_y: the picture's margin inside the display in logical pixels,
  // negated; scale: the whole-number display scale (at least 1).
  void on_event(ALLEGRO_EVENT* ev, int off_x, int off_y, int scale);
  void on_timer();
  void on_blur();
  int get_x();
  int get_y();
  Control* get_left();
  Control* get_right();
  void digest(Digest& d) const;

 private:
  int x;
  int y;
  Control left;
  Control right;
};
