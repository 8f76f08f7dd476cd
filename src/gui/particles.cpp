#include "gui/particles.h"

#include <allegro5/allegro_primitives.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "util/misc.h"
#include "util/random.h"

Interactive* IPartSystem::topInteract = nullptr;

IPartSystem::IPartSystem() : bmp(nullptr), part_count(0), part_max(200), parts(), part_time(0) {
  for (Particle& p : parts) {
    p.x = 0;
    p.y = 0;
    // Two cosines of independent angles: each speed lies in [0.15, 0.35].
    p.xsp = 0.25 + lengthdir_x(0.1, game_rand() % 360);
    p.ysp = 0.25 + lengthdir_x(0.1, game_rand() % 360);
  }
  make_disc();
}

IPartSystem::~IPartSystem() {
  al_destroy_bitmap(bmp);
}

void IPartSystem::make_disc() {
  bmp = al_create_bitmap(32, 32);
  ALLEGRO_BITMAP* old_target = al_get_target_bitmap();
  al_set_target_bitmap(bmp);
  al_clear_to_color(al_map_rgba_f(1, 1, 1, 0));
  // One point per pixel, blended as single pixels would be, but in one
  // draw: some 800 draws of one pixel each were a noticeable part of every
  // start of the game.
  std::vector<ALLEGRO_VERTEX> points;
  points.reserve(32 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      double d = std::sqrt(double((x - 16) * (x - 16) + (y - 16) * (y - 16)));
      if (d <= 16) {
        // A point on a pixel corner may land on either neighbour (on this
        // driver the row above); the pixel's centre is unambiguous.
        points.push_back(ALLEGRO_VERTEX{x + 0.5f, y + 0.5f, 0, 0, 0, al_map_rgba_f(1, 1, 1, 1 - d * 0.0625)});
      }
    }
  }
  al_draw_prim(points.data(), nullptr, nullptr, 0, static_cast<int>(points.size()), ALLEGRO_PRIM_POINT_LIST);
  al_set_target_bitmap(old_target);
}

void IPartSystem::update() {
  ++part_time;
  for (int k = 0; k < 15; ++k) {
    if (part_count < part_max) {
      // The area is fixed, whatever the size of the logical screen.
      parts[part_count].x = game_rand() % 640;
      parts[part_count].y = game_rand() % 480;
      ++part_count;
    }
  }
}

void IPartSystem::set_part(int i, double tx, double ty, double, double) {
  Particle& p = parts[i];
  p.xsp += (tx - p.x) * 0.1;
  p.ysp += (ty - p.y) * 0.1;
  p.x += p.xsp + 0.5 * (game_rand() % 3 - 1);
  p.y += p.ysp + 0.5 * (game_rand() % 3 - 1);
  p.xsp *= 0.8;
  p.ysp *= 0.8;
}

ALLEGRO_BITMAP* IPartSystem::get_bmp() { return bmp; }
double IPartSystem::get_part_x(int i) { return parts[i].x; }
double IPartSystem::get_part_y(int i) { return parts[i].y; }
double IPartSystem::get_part_xsp(int i) { return parts[i].xsp; }
double IPartSystem::get_part_ysp(int i) { return parts[i].ysp; }
int IPartSystem::get_part_count() { return part_count; }
double IPartSystem::get_part_time() { return part_time; }

void IPartSystem::digest(Digest& d) const {
  d.add(part_count);
  d.add(part_time);
  for (int i = 0; i < part_count; i++) {
    d.add(parts[i].x);
    d.add(parts[i].y);
    d.add(parts[i].xsp);
    d.add(parts[i].ysp);
  }
}
