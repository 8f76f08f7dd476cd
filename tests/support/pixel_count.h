#pragma once
// Counting the pixels of a region that pass a test, with one read-back.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/allegro_env.h"

namespace testsupport {

// Number of pixels in [x0, x1) x [y0, y1) of bmp for which keep is true; the
// part of the region outside the bitmap counts nothing. A bitmap that cannot
// be read fails the test, and the count is then -1.
inline int count_pixels(ALLEGRO_BITMAP* bmp, int x0, int y0, int x1, int y1,
                        const std::function<bool(const Rgba&)>& keep) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, al_get_bitmap_width(bmp));
  y1 = std::min(y1, al_get_bitmap_height(bmp));
  if (x0 >= x1 || y0 >= y1) return 0;
  // One read-back for the whole region instead of one per pixel.
  if (!al_lock_bitmap_region(bmp, x0, y0, x1 - x0, y1 - y0, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY)) {
    // A caller's "fewer than N" must not pass on a count never made.
    ADD_FAILURE() << "count_pixels: cannot lock the region (" << x0 << ", " << y0 << ")-(" << x1 << ", " << y1
                  << ") for reading";
    return -1;
  }
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (keep(pixel(bmp, x, y))) ++n;
  al_unlock_bitmap(bmp);
  return n;
}

}  // namespace testsupport
