#pragma once
#include <allegro5/allegro.h>

#include "gui/drawbox.h"

class IPartSystem;

// The shape of one dot, a filled circle's polygon drawn once into a bitmap
// at 16 texels per target pixel. Each dot is then one textured square: on a
// software renderer every triangle costs about the same however small, and a
// filled circle is some 30 of them.
class DotStamp {
 public:
  DotStamp() = default;
  ~DotStamp();
  DotStamp(const DotStamp&) = delete;
  DotStamp& operator=(const DotStamp&) = delete;

  // The stamp for a circle of `points` arc points drawn at `scale` target
  // pixels per unit, made again when either differs from the last call.
  // Needs a display; null if the bitmap could not be made.
  ALLEGRO_BITMAP* get(int points, float scale);
  // Texels per unit of the last stamp given out.
  float texels_per_unit() const { return per_unit; }

 private:
  ALLEGRO_BITMAP* bmp = nullptr;
  int made_points = 0;
  float made_scale = 0;
  float per_unit = 0;
};

// The soft green dots of the capture fields and the value selector over every
// live particle of ps, at the panel origin (ox, oy), with the current blender.
// Drawn as one triangle list of textured squares; a pixel may differ from one
// filled circle per dot only where its centre lies within 1/32 pixel of a
// circle's edge. The transform must scale uniformly.
void draw_green_dots(IPartSystem* ps, int ox, int oy);
// The same dots, one al_draw_filled_circle each: the reference for the above.
void draw_green_dots_one_by_one(IPartSystem* ps, int ox, int oy);
// Adds to box every pixel that draw_green_dots would touch.
void add_green_dots_box(IPartSystem* ps, int ox, int oy, DrawBox& box);
