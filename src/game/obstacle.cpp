#include "game/obstacle.h"

#include <allegro5/allegro_primitives.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "util/random.h"

namespace {

// Out of every hundred new obstacles: 5 red, 10 blue, 15 green, the rest grey.
struct KindShare {
  int below;
  OBST_TYPE kind;
};
constexpr KindShare kKindShares[] = {
    {5, OBST_MARK}, {15, OBST_SHRINK}, {30, OBST_JUMP}, {100, OBST_SOLID}};

OBST_TYPE random_kind() {
  int v = game_rand() % 100;
  for (const KindShare& s : kKindShares)
    if (v < s.below) return s.kind;
  return OBST_SOLID;
}

}  // namespace

Obstacle::Obstacle(int c, int r)
    : touched(false),
      kind(random_kind()),
      shade(100.0),
      c(c),
      r(r),
      x(c * 32.0),
      y(r * 32.0),
      w(32.0),
      h(32.0) {}

int Obstacle::get_c() { return c; }

int Obstacle::get_r() { return r; }

ALLEGRO_COLOR Obstacle::get_color() {
  switch (kind) {
    case OBST_MARK:
      return al_map_rgb(255, 127, 127);
    case OBST_JUMP:
      return al_map_rgb(127, 255, 127);
    case OBST_SHRINK:
      return al_map_rgb(127, 127, 255);
    default: {
      // A worn-out block below zero wraps round to a light grey until the
      // game takes it away; the 64-bit step keeps the conversion defined.
      unsigned char g = static_cast<unsigned char>(static_cast<int64_t>(shade) & 0xFF);
      return al_map_rgb(g, g, g);
    }
  }
}

void Obstacle::draw(int dx, int dy) {
  ALLEGRO_COLOR col = get_color();
  float x1 = static_cast<float>(dx + x), y1 = static_cast<float>(dy + y);
  float x2 = static_cast<float>(dx + x + w), y2 = static_cast<float>(dy + y + h);
  if (touched)
    al_draw_rectangle(x1, y1, x2, y2, col, 0);
  else
    al_draw_filled_rectangle(x1, y1, x2, y2, col);
}

void Obstacle::draw_one_by_one(Obstacle* const* list, int n, int dx, int dy) {
  for (int i = 0; i < n; i++)
    if (list[i]) list[i]->draw(dx, dy);
}

void Obstacle::draw_batched(Obstacle* const* list, int n, int dx, int dy) {
  // Every frame refills it; keeping it spares an allocation per frame.
  static std::vector<ALLEGRO_VERTEX> run;
  run.clear();
  auto flush = [] {
    if (!run.empty())
      al_draw_prim(run.data(), nullptr, nullptr, 0, static_cast<int>(run.size()), ALLEGRO_PRIM_TRIANGLE_LIST);
    run.clear();
  };
  for (int i = 0; i < n; i++) {
    Obstacle* o = list[i];
    if (!o) continue;
    if (o->touched) {
      // An outline reaches one pixel into the cells right of and below it,
      // so it must land between the blocks drawn before and after it.
      flush();
      o->draw(dx, dy);
      continue;
    }
    const ALLEGRO_COLOR col = o->get_color();
    const float x1 = static_cast<float>(dx + o->x), y1 = static_cast<float>(dy + o->y);
    const float x2 = static_cast<float>(dx + o->x + o->w), y2 = static_cast<float>(dy + o->y + o->h);
    // The two triangles of the fan that al_draw_filled_rectangle draws
    // (corners in the order top-left, bottom-left, bottom-right, top-right),
    // so that every edge pixel falls the same way.
    const ALLEGRO_VERTEX tl{x1, y1, 0, 0, 0, col}, bl{x1, y2, 0, 0, 0, col};
    const ALLEGRO_VERTEX br{x2, y2, 0, 0, 0, col}, tr{x2, y1, 0, 0, 0, col};
    run.insert(run.end(), {tl, bl, br, tl, br, tr});
  }
  flush();
}

void Obstacle::digest(Digest& d) const {
  d.add(c);
  d.add(r);
  d.add(kind);
  d.add(shade);
  d.add(touched);
}
