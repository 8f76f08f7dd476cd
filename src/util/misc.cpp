#include "util/misc.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
}

double sign(double x) {
  if (x > 0) return 1;
  if (x < 0) return -1;
  return 0;
}

double minimum(double a, double b) { return b > a ? a : b; }

double maximum(double a, double b) { return a > b ? a : b; }

double sqr(double x) { return x * x; }

double lengthdir_x(double len, double dir) { return std::cos(kPi * dir / 180) * len; }

double lengthdir_y(double len, double dir) { return -std::sin(kPi * dir / 180) * len; }

double point_direction(double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y1 - y2;
  if (dx == 0 && dy == 0) return 0;
  return std::atan2(dy, dx) * 180 / kPi;
}

double point_distance(double x1, double y1, double x2, double y2) {
  return std::sqrt(sqr(x2 - x1) + sqr(y1 - y2));
}

double fixedDir(double dir) {
  // Stepping a turn at a time never ends for infinities and takes forever for
  // huge values: those go through fmod first. Within a few turns the stepping
  // gives exactly the same results as the plain loop.
  if (!std::isfinite(dir)) return dir;
  // fmod keeps the sign, so a negative whole number of turns gives -0; adding
  // zero turns it into the +0 that stepping gives.
  if (dir >= 360 * 8 || dir < -360 * 8) dir = std::fmod(dir, 360.0) + 0.0;
  while (dir >= 360 || dir < 0) {
    if (dir > 0)
      dir -= 360;
    else
      dir += 360;
  }
  return dir;
}

double deltaDir(double from, double to) {
  double r = fixedDir(to) - fixedDir(from);
  if (r > 180) return r - 360;
  if (r < -180) return r + 360;
  return r;
}
