#pragma once
#include <allegro5/allegro.h>

#include <cstdint>
#include <vector>

#include "gui/drawbox.h"

class IPartSystem;

// The push button's glow: 1,400 small stamps of the pool's disc, added up on
// the processor and drawn as one picture. On a software renderer every
// triangle costs about the same however small, and the stamps as quads are
// 2,800 of them.
class GlowLayer {
 public:
  GlowLayer() = default;
  ~GlowLayer();
  GlowLayer(const GlowLayer&) = delete;
  GlowLayer& operator=(const GlowLayer&) = delete;

  // Adds the glow of ps at the panel origin (ox, oy) to the current target,
  // under its transform (which must scale uniformly, without rotation) and
  // clipping rectangle, as one tinted scaled draw of the disc per stamp
  // blended (ADD, ALPHA, ONE) would: a pixel whose centre falls on the edge
  // of a stamp or of a texel may round the other way, by a level or two.
  // Leaves the blender and the transform as found. Should the layer fail,
  // draws the stamps one by one.
  void draw(IPartSystem* ps, int ox, int oy);

 private:
  // What each texel of the disc adds to a pixel.
  void read_disc(ALLEGRO_BITMAP* disc);
  // Adds the stamps up and the sums to the target, under the identity
  // transform and the additive blender, which the caller puts back; false
  // if the layer could not be made or written.
  bool add_up(IPartSystem* ps, int ox, int oy);

  ALLEGRO_BITMAP* layer = nullptr;
  ALLEGRO_BITMAP* disc_read = nullptr;
  // Red, green, blue and alpha, 16 bits each from the lowest, so that a
  // pixel's four sums grow in one addition. None carries into the next: at
  // alpha 20 a texel adds at most 20, and 1,400 stamps at most 28,000.
  std::uint64_t adds[32 * 32] = {};
  std::vector<std::uint64_t> sums;
  struct Stamp {
    int x0, x1, y0, y1;    // the target pixels it covers, clipped
    float x, y, side;      // its corner and side in target pixels
  };
  std::vector<Stamp> stamps;
  // One stamp's texel for each of its columns, reused from stamp to stamp.
  std::vector<int> columns;
};

// The glow of ps at (ox, oy): the pool's layer above.
void draw_glow(IPartSystem* ps, int ox, int oy);
// The same stamps, one scaled bitmap draw each, with whatever blender the
// caller has set (the glow's is (ADD, ALPHA, ONE)): the reference.
void draw_glow_one_by_one(IPartSystem* ps, int ox, int oy);
// Adds to box every pixel that draw_glow would touch.
void add_glow_stamps_box(IPartSystem* ps, int ox, int oy, DrawBox& box);
