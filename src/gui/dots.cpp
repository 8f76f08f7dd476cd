#include "gui/dots.h"

#include <allegro5/allegro_primitives.h>

#include <cmath>
#include <vector>

#include "gui/particles.h"
#include "media/resources.h"
#include "util/misc.h"

namespace {

const float radius = 10;
// Texels of the stamp per target pixel: a pixel takes its colour from the
// texel its centre falls in, whose own centre is at most 1/32 pixel away.
const float texels_per_pixel = 16;

struct Dot {
  float x, y;
  ALLEGRO_COLOR colour;
};

// Three dots per four particles circle around their particle, turning four
// times around the ring; the odd ones sit on it, fainter.
Dot dot(IPartSystem* ps, int ox, int oy, int i, int n) {
  const double px = ox + ps->get_part_x(i), py = oy + ps->get_part_y(i);
  const int phi = (1440 * i) / n;
  if (i % 4 == 0) {
    return {float(px + lengthdir_x(10, phi)), float(py + lengthdir_y(10, phi)), al_map_rgba(0, 127, 0, 25)};
  }
  if (i % 2 == 1) return {float(px), float(py), al_map_rgba(0, 255, 0, 6)};
  return {float(px + lengthdir_x(5, phi)), float(py + lengthdir_y(5, phi)), al_map_rgba(0, 127, 127, 25)};
}

float current_scale() {
  const ALLEGRO_TRANSFORM* t = al_get_current_transform();
  return std::sqrt(std::fabs(t->m[0][0] * t->m[1][1] - t->m[0][1] * t->m[1][0]));
}

// The number of arc points al_draw_filled_circle uses for this radius at
// this scale (measured: QUALITY * sqrt(scale * radius)).
int circle_points(float scale) {
  int points = int(ALLEGRO_PRIM_QUALITY * std::sqrt(scale * radius));
  if (points >= ALLEGRO_VERTEX_CACHE_SIZE) points = ALLEGRO_VERTEX_CACHE_SIZE - 1;
  return points;
}

// Half the side of a dot's square, in units: the circle and one texel more,
// so that the stamp's outermost texels lie wholly outside the circle.
float half_side(float per_unit) { return radius + 1 / per_unit; }

}  // namespace

DotStamp::~DotStamp() { al_destroy_bitmap(bmp); }

ALLEGRO_BITMAP* DotStamp::get(int points, float scale) {
  if (bmp && points == made_points && scale == made_scale) return bmp;
  al_destroy_bitmap(bmp);
  bmp = nullptr;
  made_points = points;
  made_scale = scale;
  per_unit = scale * texels_per_pixel;
  const float side = 2 * half_side(per_unit) * per_unit;

  ALLEGRO_STATE state;
  al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_BLENDER);
  // Nearest texel, never a blend of two: a pixel is either in the circle or not.
  bmp = create_nearest_bitmap(int(std::ceil(side)), int(std::ceil(side)));
  if (bmp) {
    al_set_target_bitmap(bmp);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    ALLEGRO_TRANSFORM t;
    al_identity_transform(&t);
    al_scale_transform(&t, per_unit, per_unit);
    al_translate_transform(&t, side / 2, side / 2);
    al_use_transform(&t);
    // The fan al_draw_filled_circle would draw at this scale, enlarged, in
    // opaque white: drawn tinted, a texel gives exactly the dot's colour.
    std::vector<float> arc(2 * size_t(points));
    al_calculate_arc(arc.data(), 2 * sizeof(float), 0, 0, radius, radius, 0, ALLEGRO_PI * 2, 0, points);
    const ALLEGRO_COLOR white = al_map_rgba(255, 255, 255, 255);
    std::vector<ALLEGRO_VERTEX> fan{{0, 0, 0, 0, 0, white}};
    for (int k = 0; k < points; ++k) fan.push_back({arc[2 * k], arc[2 * k + 1], 0, 0, 0, white});
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    al_draw_prim(fan.data(), nullptr, nullptr, 0, int(fan.size()), ALLEGRO_PRIM_TRIANGLE_FAN);
  }
  al_restore_state(&state);
  return bmp;
}

void draw_green_dots_one_by_one(IPartSystem* ps, int ox, int oy) {
  const int n = ps->get_part_count();
  for (int i = 0; i < n; ++i) {
    const Dot d = dot(ps, ox, oy, i, n);
    al_draw_filled_circle(d.x, d.y, radius, d.colour);
  }
}

void draw_green_dots(IPartSystem* ps, int ox, int oy) {
  const int n = ps->get_part_count();
  const float scale = current_scale();
  const int points = circle_points(scale);
  if (n <= 0 || points < 2) return;
  DotStamp& stamp = ps->get_dot_stamp();
  ALLEGRO_BITMAP* texture = stamp.get(points, scale);
  if (!texture) {
    draw_green_dots_one_by_one(ps, ox, oy);
    return;
  }
  const float e = half_side(stamp.texels_per_unit());
  const float side = 2 * e * stamp.texels_per_unit();
  std::vector<ALLEGRO_VERTEX> vertices;
  vertices.reserve(size_t(n) * 6);
  for (int i = 0; i < n; ++i) {
    const Dot d = dot(ps, ox, oy, i, n);
    const float l = d.x - e, t = d.y - e, r = d.x + e, b = d.y + e;
    const ALLEGRO_VERTEX tl{l, t, 0, 0, 0, d.colour}, tr{r, t, 0, side, 0, d.colour};
    const ALLEGRO_VERTEX bl{l, b, 0, 0, side, d.colour}, br{r, b, 0, side, side, d.colour};
    vertices.insert(vertices.end(), {tl, tr, bl, tr, br, bl});
  }
  al_draw_prim(vertices.data(), nullptr, texture, 0, int(vertices.size()), ALLEGRO_PRIM_TRIANGLE_LIST);
}

void add_green_dots_box(IPartSystem* ps, int ox, int oy, DrawBox& box) {
  const int n = ps->get_part_count();
  const float e = half_side(current_scale() * texels_per_pixel);
  for (int i = 0; i < n; ++i) {
    const Dot d = dot(ps, ox, oy, i, n);
    box.add(d.x - e, d.y - e, d.x + e, d.y + e);
  }
}
