/*
 * Tests two placed sprites for a shared visible pixel: it intersects the rectangles, maps the
 * intersection into each bitmap, locks those regions for reading and scans until the first hit.
 */
#include "game/overlap.h"

#include "util/misc.h"

static bool solid(ALLEGRO_BITMAP* bmp, int x, int y) {
  unsigned char r, g, b, alpha;
  al_unmap_rgba(al_get_pixel(bmp, x, y), &r, &g, &b, &alpha);
  return alpha != 0;
}

bool overlaps(ALLEGRO_BITMAP* a, int ax1, int ay1, int ax2, int ay2, int aox, int aoy,
              ALLEGRO_BITMAP* b, int bx1, int by1, int bx2, int by2, int box, int boy) {
  if (ax2 <= bx1 || ay2 <= by1 || bx2 <= ax1 || by2 <= ay1) return false;

  int left = static_cast<int>(maximum(ax1, bx1));
  int top = static_cast<int>(maximum(ay1, by1));
  int w = static_cast<int>(minimum(ax2, bx2) - left);
  int h = static_cast<int>(minimum(ay2, by2) - top);

  // The same corner in each bitmap's own pixels: with ax1 = 10, bx1 = 14 and both offsets 0, left
  // is 14, so a_x is 4 and b_x is 0.
  int a_x = left - ax1 + aox;
  int a_y = top - ay1 + aoy;
  int b_x = left - bx1 + box;
  int b_y = top - by1 + boy;

  bool locked_a = false;
  bool locked_b = false;
  if (a == b) {
    // A bitmap can hold only one lock: two frames of one sheet share a region
    // that covers both.
    int x = static_cast<int>(minimum(a_x, b_x));
    int y = static_cast<int>(minimum(a_y, b_y));
    // The shared region runs to the farther start plus w: starts 0 and 48 with w = 10 give a width
    // of 58.
    int x2 = static_cast<int>(maximum(a_x, b_x)) + w;
    int y2 = static_cast<int>(maximum(a_y, b_y)) + h;
    locked_a = al_lock_bitmap_region(a, x, y, x2 - x, y2 - y, al_get_bitmap_format(a),
                                     ALLEGRO_LOCK_READONLY) != nullptr;
  } else {
    locked_a = al_lock_bitmap_region(a, a_x, a_y, w, h, al_get_bitmap_format(a),
                                     ALLEGRO_LOCK_READONLY) != nullptr;
    locked_b = al_lock_bitmap_region(b, b_x, b_y, w, h, al_get_bitmap_format(b),
                                     ALLEGRO_LOCK_READONLY) != nullptr;
  }

  bool hit = false;
  for (int y = 0; y < h && !hit; y++) {
    for (int x = 0; x < w; x++) {
      if (!solid(b, b_x + x, b_y + y)) continue;
      if (solid(a, a_x + x, a_y + y)) {
        hit = true;
        break;
      }
    }
  }

  // A failed lock leaves its flag false, so only what was locked here is unlocked.
  if (locked_a) al_unlock_bitmap(a);
  if (locked_b) al_unlock_bitmap(b);
  return hit;
}
