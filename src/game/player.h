#pragma once
#include "game/level.h"
#include "input/action.h"
#include "util/digest.h"

// The box the user steers: runs under friction, falls, jumps, stands on and
// is stopped by solid obstacles, and reacts to the special ones it touches.
class Player {
 public:
  Player(double x, double y);
  // Moves the top-left corner; the speeds are kept.
  void jump_to(double x, double y);
  // One tick of movement and collision against the level.
  void update(ActionManager& actions, Level& level);
  // Green outline of the box, moved by (dx, dy).
  void draw(int dx, int dy);

  double get_x();
  double get_y();
  double get_w();
  double get_h();
  double get_hspeed();
  double get_vspeed();
  double get_jump();
  void digest(Digest& d) const;

 private:
  // What contact with an obstacle does, apart from stopping at a solid one.
  void touch(Obstacle* o);

  double x;
  double y;
  double w;
  double h;
  double gravity;
  double jump;
  double hspeed;
  double vspeed;
  double friction;
  double accel;
  double wear;
};
