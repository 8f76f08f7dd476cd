#include "gui/dots.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <cmath>
#include <vector>

#include "gui/particles.h"
#include "util/misc.h"

namespace {

const float radius = 10;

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

// The number of arc points al_draw_filled_circle uses for this radius under
// the current transform (measured: QUALITY * sqrt(scale * radius)).
int circle_points() {
  const ALLEGRO_TRANSFORM* t = al_get_current_transform();
  const float scale = std::sqrt(std::fabs(t->m[0][0] * t->m[1][1] - t->m[0][1] * t->m[1][0]));
  int points = int(ALLEGRO_PRIM_QUALITY * std::sqrt(scale * radius));
  if (points >= ALLEGRO_VERTEX_CACHE_SIZE) points = ALLEGRO_VERTEX_CACHE_SIZE - 1;
  return points;
}

}  // namespace

void draw_green_dots_one_by_one(IPartSystem* ps, int ox, int oy) {
  const int n = ps->get_part_count();
  for (int i = 0; i < n; ++i) {
    const Dot d = dot(ps, ox, oy, i, n);
    al_draw_filled_circle(d.x, d.y, radius, d.colour);
  }
}

void draw_green_dots(IPartSystem* ps, int ox, int oy) {
  const int n = ps->get_part_count();
  const int points = circle_points();
  if (n <= 0 || points < 2) return;
  // A filled circle is a fan from its centre over the arc points; listing
  // the fans' triangles by index joins every dot into a single call.
  const int per_dot = points + 1;
  std::vector<ALLEGRO_VERTEX> vertices(size_t(n) * per_dot);
  std::vector<int> indices;
  indices.reserve(size_t(n) * (points - 1) * 3);
  std::vector<float> arc(2 * points);
  for (int i = 0; i < n; ++i) {
    const Dot d = dot(ps, ox, oy, i, n);
    al_calculate_arc(arc.data(), 2 * sizeof(float), d.x, d.y, radius, radius, 0, ALLEGRO_PI * 2, 0, points);
    ALLEGRO_VERTEX* v = &vertices[size_t(i) * per_dot];
    v[0] = {d.x, d.y, 0, 0, 0, d.colour};
    for (int k = 0; k < points; ++k) v[k + 1] = {arc[2 * k], arc[2 * k + 1], 0, 0, 0, d.colour};
    const int base = i * per_dot;
    for (int k = 1; k < points; ++k) {
      indices.push_back(base);
      indices.push_back(base + k);
      indices.push_back(base + k + 1);
    }
  }
  al_draw_indexed_prim(vertices.data(), nullptr, nullptr, indices.data(), int(indices.size()),
                       ALLEGRO_PRIM_TRIANGLE_LIST);
}

void add_green_dots_box(IPartSystem* ps, int ox, int oy, DrawBox& box) {
  const int n = ps->get_part_count();
  for (int i = 0; i < n; ++i) {
    const Dot d = dot(ps, ox, oy, i, n);
    box.add(d.x - radius, d.y - radius, d.x + radius, d.y + radius);
  }
}
