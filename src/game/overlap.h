#pragma once
#include <allegro5/allegro.h>

// Pixel-exact contact of two sprites placed in one coordinate space. Each
// sprite is the rectangle (x1, y1)-(x2, y2), bottom-right exclusive, showing
// its bitmap from the pixel (ox, oy) on, so a frame of a sheet can be tested.
// True where both bitmaps have a pixel that is not fully transparent.
// Rectangles that do not overlap, or only share an edge, are rejected without
// touching the bitmaps; otherwise only the overlapping regions are locked,
// and only for the call. Both sprites may come from one sheet.
bool overlaps(ALLEGRO_BITMAP* a, int ax1, int ay1, int ax2, int ay2, int aox, int aoy,
              ALLEGRO_BITMAP* b, int bx1, int by1, int bx2, int by2, int box, int boy);
