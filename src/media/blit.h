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
