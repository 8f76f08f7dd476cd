#pragma once
#include <allegro5/allegro.h>

#include "input/control.h"

// Mouse position in logical screen pixels and the two buttons.
class Mouse {
 public:
  Mouse();
  // off_x/off_y: the picture's margin inside the display in logical pixels,
  // negated; scale: the whole-number display scale (at least 1);
  // picture_w/picture_h: the size of the drawn picture in logical pixels,
  // which decides whether a position lies on it.
  void on_event(ALLEGRO_EVENT* ev, int off_x, int off_y, int scale, int picture_w, int picture_h);
  void on_timer();
  void on_blur();
  int get_x();
  int get_y();
  // Whether the pointer was on the drawn picture when it last moved, not in
  // the black margins around it. True at the start, whose position lies on
  // the picture.
  bool on_picture() const { return inside; }
  Control* get_left();
  Control* get_right();
  // The position and both buttons. on_picture follows from the position and
  // the picture's size, which the application's digest part holds.
  void digest(Digest& d) const;

 private:
  int x;
  int y;
  bool inside;
  Control left;
  Control right;
};
