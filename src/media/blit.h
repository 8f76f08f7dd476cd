#pragma once
#include <allegro5/allegro.h>

// Copies bitmap onto the display's back buffer, the current target, with its
// top left corner at (x, y) under the current transform, as al_draw_bitmap
// does with the blender (ADD, ONE, ZERO), but as one OpenGL framebuffer blit.
// On a software renderer the drawn copy of a whole screen runs the texture
// shader for every pixel, and the copy is most of what an idle frame costs;
// the blit takes about half as long.
//
// Returns false, having drawn nothing, where the blit would not give the same
// pixels or OpenGL cannot do it: another target than the back buffer, a
// multisampled display, another blender, a transform other than an
// enlargement by a whole factor and a move that puts the corners on whole
// pixels, a memory bitmap or a sub-bitmap, or a driver without framebuffer
// blits. The caller then draws the bitmap. Clipping applies as it does to
// drawing.
bool blit_to_backbuffer(ALLEGRO_BITMAP* bitmap, float x, float y);

// Whether show_back_buffer_part works on the current display: Mesa's
// copy-sub-buffer, on a renderer that draws on the processor, where copying
// the whole window at every frame is worth avoiding. (A graphics card's flip
// waits for the screen's refresh, which the copy does not.)
bool can_show_back_buffer_part();
// Copies the part [x, x + w) x [y, y + h) of the current display's back
// buffer, y downwards as Allegro counts, to its window, leaving the back
// buffer as it is (a flip may not); false, having shown nothing, when it
// cannot.
bool show_back_buffer_part(int x, int y, int w, int h);
