#pragma once
#include <allegro5/allegro.h>
#include "util/digest.h"

enum OBST_TYPE { OBST_SOLID = 0, OBST_SHRINK, OBST_MARK, OBST_JUMP };

// One block of a level, fixed to its cell. The player and the game read and
// write touched, kind and shade directly.
class Obstacle {
 public:
  // Takes one value from rand() for its kind.
  Obstacle(int c, int r);
  int get_c();
  int get_r();
  // The colour draw uses: a fixed colour per kind, grey of the shade for solids.
  ALLEGRO_COLOR get_color();
  // Filled while untouched, a one-pixel outline once touched; moved by (dx, dy).
  void draw(int dx, int dy);

  // The n entries of list in order (null ones skipped), each as draw would
  // draw it, with the same pixels: runs of filled blocks go out as one
  // triangle list each, and only touched ones are drawn on their own.
  static void draw_batched(Obstacle* const* list, int n, int dx, int dy);
  // The same with one draw call per obstacle: the reference for the above.
  static void draw_one_by_one(Obstacle* const* list, int n, int dx, int dy);

  void digest(Digest& d) const;

  bool touched;
  int kind;
  double shade;

 private:
  int c;
  int r;
  double x;
  double y;
  double w;
  double h;
};
