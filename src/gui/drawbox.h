#pragma once
#include <algorithm>
#include <cmath>

// A rectangle of the picture that some drawing may touch, in picture pixels,
// grown to whole pixels; empty until something is added.
struct DrawBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty = true;

  // Adds the area from (ax, ay) to (bx, by), with a pixel to spare on every
  // side for the rasterizer's rounding.
  void add(double ax, double ay, double bx, double by) {
    const int nx0 = int(std::floor(std::min(ax, bx))) - 1, ny0 = int(std::floor(std::min(ay, by))) - 1;
    const int nx1 = int(std::ceil(std::max(ax, bx))) + 1, ny1 = int(std::ceil(std::max(ay, by))) + 1;
    if (empty) {
      x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
      empty = false;
      return;
    }
    x0 = std::min(x0, nx0), y0 = std::min(y0, ny0);
    x1 = std::max(x1, nx1), y1 = std::max(y1, ny1);
  }
  void add(const DrawBox& o) {
    if (o.empty) return;
    add(o.x0 + 1, o.y0 + 1, o.x1 - 1, o.y1 - 1);
  }
};
