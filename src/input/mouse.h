#pragma once
#include <allegro5/allegro.h>

#include "input/control.h"

// Mouse position in logical screen pixels and the two buttons.
class Mouse {
 public:
  Mouse();
  // The buttons; a move is mapped to the picture by whoever knows where the
  // picture lies, and handed over with move_to.
  void on_event(ALLEGRO_EVENT* ev);
  // The pointer is at logical pixel (x, y); on_picture: whether that pixel
  // lies on the drawn picture rather than in the black margins around it.
  void move_to(int x, int y, bool on_picture);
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
