#pragma once
#include <allegro5/allegro.h>

#include "input/control.h"

// Mouse position in logical screen pixels and the two buttons.
class Mouse {
 public:
  Mouse();
  // A move puts the pointer at x = off_x + ev->mouse.x / scale (y likewise,
  // dividing toward zero). off_x/off_y: the margin of the logical screen
  // inside the display in logical pixels, negated; scale: the whole-number
  // display scale (at least 1).
  void on_event(ALLEGRO_EVENT* ev, int off_x, int off_y, int scale);
  // The size of the drawn picture in logical pixels (640x360 until set),
  // which decides for the moves that follow whether a position lies on it.
  // Set whenever the picture is fitted to the display.
  void set_picture_size(int w, int h);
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
  int picture_w;
  int picture_h;
  Control left;
  Control right;
};
