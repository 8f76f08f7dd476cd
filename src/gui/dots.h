#pragma once
#include "gui/drawbox.h"

class IPartSystem;

// The soft green dots of the capture fields and the value selector over every
// live particle of ps, at the panel origin (ox, oy), with the current blender.
// Drawn as one triangle list with the same triangles that one filled circle
// per dot would give; the transform must scale uniformly.
void draw_green_dots(IPartSystem* ps, int ox, int oy);
// The same dots, one al_draw_filled_circle each: the reference for the above.
void draw_green_dots_one_by_one(IPartSystem* ps, int ox, int oy);
// Adds to box every pixel that draw_green_dots would touch.
void add_green_dots_box(IPartSystem* ps, int ox, int oy, DrawBox& box);
