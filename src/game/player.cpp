#include "game/player.h"

#include <cmath>

#include <allegro5/allegro_primitives.h>

#include "util/misc.h"

Player::Player(double x, double y)
    : x(x),
      y(y),
      w(48.0),
      h(72.0),
      gravity(0.95),
      jump(12.0),
      hspeed(0.0),
      vspeed(0.0),
      friction(0.88),
      accel(0.55),
      wear(0.9) {}

void Player::jump_to(double nx, double ny) {
  x = nx;
  y = ny;
}

double Player::get_x() { return x; }
double Player::get_y() { return y; }
double Player::get_w() { return w; }
double Player::get_h() { return h; }
double Player::get_hspeed() { return hspeed; }
double Player::get_vspeed() { return vspeed; }
double Player::get_jump() { return jump; }

void Player::touch(Obstacle* o) {
  switch (o->kind) {
    case OBST_SOLID:
      o->shade -= wear;
      break;
    case OBST_JUMP:
      if (!o->touched) jump += 5.0;
      o->touched = true;
      break;
    case OBST_SHRINK:
      // Only the sweep bounds of this tick see the shift: the tick ends by
      // moving the corner to the position worked out before the sweeps.
      if (!o->touched) {
        w -= 16;
        h -= 16;
        x += 8;
        y += 8;
      }
      o->touched = true;
      break;
    case OBST_MARK:
      o->touched = true;
      break;
  }
}

// The loop bounds compare a whole cell number with the exact quotient, and
// are worked out again on every pass: a shrink in mid-sweep narrows them.
void Player::update(ActionManager& actions, Level& level) {
  const double cw = level.get_width(), ch = level.get_height();
  const double total_h = level.get_total_height();

  if (actions.held(ACTION_LEFT)) hspeed -= accel;
  if (actions.held(ACTION_RIGHT))
    hspeed = (hspeed + accel) * friction;
  else
    hspeed = hspeed * friction;

  // Solid ground within 4 pixels under the box carries it (and wears).
  bool grounded = false;
  double ground_y = -1.0;
  for (int c = static_cast<int>(x / cw); c <= (x + w - 1) / cw; c++) {
    int row = static_cast<int>((y + h - 1 + 4) / ch);
    Obstacle* o = level.get_obst(c, row);
    if (!o || o->kind != OBST_SOLID) continue;
    o->shade -= wear;
    double candidate = o->get_r() * ch - h;
    if (!grounded) {
      ground_y = candidate;
      grounded = true;
    } else {
      ground_y = minimum(ground_y, candidate);
    }
  }

  // The bottom edge of the level is a floor, and one can jump off it from up
  // to 5 pixels above it, even in the air.
  if ((actions.UP() || actions.A()) && (y >= total_h - h - 1 - 4 || grounded)) {
    vspeed = -jump;
  } else if (grounded) {
    vspeed = 0;
    y = ground_y;
  } else if (y >= total_h - h) {
    vspeed = 0;
    y = total_h - h;
  } else {
    vspeed += gravity;
  }

  if (hspeed < -cw) hspeed = -cw;
  if (vspeed < -ch) vspeed = -ch;
  if (hspeed > cw) hspeed = cw;
  if (vspeed > ch) vspeed = ch;

  double nx = x + hspeed, ny = y + vspeed;
  const int cl = static_cast<int>(nx / cw);
  const int cr = static_cast<int>((nx + w - 1) / cw);
  const int rt = static_cast<int>(ny / ch);
  const int rb = static_cast<int>((ny + h - 1) / ch);

  for (int r = static_cast<int>(y / ch); r <= (y + h - 1) / ch; r++) {
    Obstacle* o = level.get_obst(hspeed >= 0 ? cr : cl, r);
    if (!o) continue;
    touch(o);
    if (o->kind == OBST_SOLID) {
      nx = hspeed >= 0 ? o->get_c() * cw - w : (o->get_c() + 1) * cw;
      hspeed = 0;
    }
  }

  for (int c = static_cast<int>(x / cw); c <= (x + w - 1) / cw; c++) {
    Obstacle* o = level.get_obst(c, vspeed >= 0 ? rb : rt);
    if (!o) continue;
    touch(o);
    if (o->kind == OBST_SOLID) {
      ny = vspeed >= 0 ? o->get_r() * ch - h : (o->get_r() + 1) * ch;
      vspeed = 0;
    }
  }

  x = nx;
  y = ny;
}

void Player::draw(int dx, int dy) {
  const ALLEGRO_COLOR green = al_map_rgb(0, 255, 0);
  const float px = static_cast<float>(dx + x), py = static_cast<float>(dy + y);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  al_draw_rectangle(px, py, px + fw, py + fh, green, 2.0f);
  // Blue blocks shrink the box with no lower limit: after the fourth its
  // width is negative. The ellipse stays inscribed in the box as drawn;
  // a negative radius would stop the program in Allegro's checks.
  al_draw_ellipse(px + fw * 0.5f, py + fh * 0.5f, std::fabs(fw) * 0.5f, std::fabs(fh) * 0.5f, green, 2.0f);
  al_draw_circle(px, py, 4.0f, green, 2.0f);
}

void Player::digest(Digest& d) const {
  for (double v : {x, y, w, h, gravity, jump, hspeed, vspeed, friction, accel, wear}) d.add(v);
}
