#include "paths.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/transition.h"
#include "game/game.h"
#include "gui/dots.h"
#include "gui/glow.h"
#include "gui/particles.h"
#include "media/resources.h"
#include "menus/menu.h"
#include "support/pictures.h"

namespace bench {

namespace {

constexpr int kW = 640, kH = 360;

// One drawing path: what lies under it, and the path itself, drawn onto the
// current target either batched or one call at a time. variant counts the
// repetitions, for paths whose picture changes from frame to frame.
struct Path {
  std::string name;
  std::function<void()> background;
  std::function<void(bool batched, int variant)> draw;
  // How many variants the pixel check goes through.
  int variants;
};

// The particle pool as a focused push button holds it: full, every particle
// close to its place on the button's outline.
void gather_on_outline(IPartSystem& ps, double x, double y, double w, double h) {
  while (ps.get_part_count() < 200) ps.update();
  const int n = ps.get_part_count();
  for (int step = 0; step < 60; step++)
    for (int i = 0; i < n; i++) {
      const double f = double(i) / n, per = 2 * (w + h);
      double d = f * per, tx, ty;
      if (d < w) {
        tx = x + d, ty = y;
      } else if ((d -= w) < h) {
        tx = x + w, ty = y + d;
      } else if ((d -= h) < w) {
        tx = x + w - d, ty = y + h;
      } else {
        d -= w;
        tx = x, ty = y + h - d;
      }
      ps.set_part(i, tx, ty, 0, 0);
    }
}

// One frame as the game makes it: the path drawn into the off-screen
// picture, the picture copied to the display, the flip.
double timed_frame(const Path& p, ALLEGRO_BITMAP* picture, ALLEGRO_DISPLAY* display, bool batched, int variant) {
  const Clock::time_point t0 = Clock::now();
  al_set_target_bitmap(picture);
  p.background();
  p.draw(batched, variant);
  al_set_target_backbuffer(display);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  al_draw_bitmap(picture, 0, 0, 0);
  al_flip_display();
  return ms_between(t0, Clock::now());
}

// The most pixels that differ between the two ways in any variant. A path
// that leaves what lay under it as it was stops the benchmark: its rows would
// time the background alone (no particles gathered, a tile not loaded).
int pixels_differing(const Path& p, ALLEGRO_BITMAP* picture) {
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  al_set_target_bitmap(picture);
  int most = 0;
  for (int v = 0; v < p.variants; v++) {
    // A colour none of the paths draws, under a path that has no background
    // of its own.
    al_clear_to_color(al_map_rgb(255, 0, 255));
    p.background();
    const std::vector<uint32_t> under = testsupport::all_pixels(picture);
    p.draw(true, v);
    const std::vector<uint32_t> batched = testsupport::all_pixels(picture);
    if (!under.empty() && under == batched) {
      std::fprintf(stderr, "wipgame_bench: %s: variant %d drew nothing over its background\n", p.name.c_str(), v);
      std::exit(1);
    }
    p.background();
    p.draw(false, v);
    const std::vector<uint32_t> single = testsupport::all_pixels(picture);
    most = std::max(most, batched.empty() ? kW * kH : testsupport::compare_pictures(batched, single).pixels);
  }
  al_set_target_bitmap(target);
  return most;
}

std::string pixels_note(int differing) {
  return differing == 0 ? "same pixels: yes" : "pixels that differ: " + std::to_string(differing);
}

// Rows of two pictures for the wipe: the game's colours below, a menu's above.
ALLEGRO_BITMAP* wipe_picture(bool menu) {
  ALLEGRO_BITMAP* bmp = al_create_bitmap(kW, kH);
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  al_set_target_bitmap(bmp);
  al_clear_to_color(menu ? al_map_rgb(40, 30, 60) : al_map_rgb(0, 255, 255));
  for (int i = 0; i < 40; i++)
    al_draw_filled_rectangle(i * 16, (i * 37) % kH, i * 16 + 40, (i * 37) % kH + 30,
                             menu ? al_map_rgba(200, 0, 55, 120) : al_map_rgb(127, 127, 255));
  al_set_target_bitmap(target);
  return bmp;
}

}  // namespace

void measure_paths(Table& table, int reps) {
  ALLEGRO_DISPLAY* display = al_get_current_display();
  ALLEGRO_BITMAP* picture = al_create_bitmap(kW, kH);
  IPartSystem ps;
  // The "Continue Game" button of the main menu.
  gather_on_outline(ps, 130, 90, 320, 35);

  srand(7);
  Game game(kW, kH);
  for (int c = 1; game.get_obst_count() < 256; c++)
    for (int r = 0; r < 8 && game.get_obst_count() < 256; r++) game.add_obst(c * 32.0, r * 32.0);
  std::vector<Obstacle*> blocks;
  for (int i = 0; i < game.get_obst_count(); i++) blocks.push_back(game.get_obst(i));
  for (size_t i = 0; i < blocks.size(); i += 16) blocks[i]->touched = true;

  const char* const tile_path = "gfx/menu/web.bmp";
  ResourceManager::resMan->add_resource(tile_path, FILE_BMP, true, 0);
  ALLEGRO_BITMAP* tile = ResourceManager::resMan->get_bmp(tile_path);

  ALLEGRO_BITMAP* old_picture = wipe_picture(false);
  ALLEGRO_BITMAP* new_picture = wipe_picture(true);

  const std::vector<Path> paths = {
      {"glow stamps (200 particles, 1,400 stamps): added up as one layer / one by one",
       [] { al_clear_to_color(al_map_rgb(30, 60, 90)); },
       [&ps](bool batched, int) {
         al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_ONE);
         if (batched)
           draw_glow(&ps, 0, 0);
         else
           draw_glow_one_by_one(&ps, 0, 0);
         al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);
       },
       1},
      {"capture field dots (200 circles): one textured square each / one circle each",
       [] { al_clear_to_color(al_map_rgb(40, 20, 60)); },
       [&ps](bool batched, int) {
         if (batched)
           draw_green_dots(&ps, 0, 0);
         else
           draw_green_dots_one_by_one(&ps, 0, 0);
       },
       1},
      {"wipe rows (steps 1-15 of 16): held / one by one",
       [] {},
       [old_picture, new_picture](bool batched, int variant) {
         const int alpha = (1 + variant % 15) * 255 / 16;
         if (batched) al_hold_bitmap_drawing(true);
         al_draw_bitmap(old_picture, 0, 0, 0);
         draw_wipe_rows(new_picture, alpha, kW, kH);
         if (batched) al_hold_bitmap_drawing(false);
       },
       15},
      {"menu background (2x2 mirrored tiles): held / one by one",
       [] { al_clear_to_color(al_map_rgb(0, 0, 0)); },
       [tile](bool batched, int) {
         if (batched) al_hold_bitmap_drawing(true);
         draw_mirrored_tiles(tile, kW, kH);
         if (batched) al_hold_bitmap_drawing(false);
       },
       1},
      {"obstacles (256, every 16th worn): triangle lists / one rectangle each",
       [] {
         al_clear_to_color(al_map_rgb(0, 255, 255));
         al_draw_filled_rectangle(0, 52, 6400, 308, al_map_rgba(255, 255, 255, 63));
       },
       [&blocks](bool batched, int) {
         if (batched)
           Obstacle::draw_batched(blocks.data(), static_cast<int>(blocks.size()), -13, 52);
         else
           Obstacle::draw_one_by_one(blocks.data(), static_cast<int>(blocks.size()), -13, 52);
       },
       1},
  };

  struct Result {
    Series batched, single;
  };
  std::vector<Result> results(paths.size());
  // Taken in turn, path by path and each path both ways, with the order of
  // the two ways swapped every time.
  for (int r = 0; r < reps; r++)
    for (size_t i = 0; i < paths.size(); i++) {
      const bool batched_first = r % 2 == 0;
      for (int k = 0; k < 2; k++) {
        const bool batched = (k == 0) == batched_first;
        const double ms = timed_frame(paths[i], picture, display, batched, r);
        (batched ? results[i].batched : results[i].single).add(ms);
      }
    }

  table.section("Batched drawing paths (ms per frame: path drawn into the picture, copied, flipped)");
  for (size_t i = 0; i < paths.size(); i++) {
    const Result& res = results[i];
    table.row(paths[i].name + ": batched", res.batched);
    table.row(paths[i].name + ": one call at a time", res.single);
    table.row(paths[i].name + ": one at a time / batched", fixed(res.single.median() / res.batched.median(), 2) + "x",
              fixed(res.single.p95() / res.batched.p95(), 2) + "x", "",
              pixels_note(pixels_differing(paths[i], picture)));
  }

  al_set_target_backbuffer(display);
  ResourceManager::resMan->remove_resource(tile_path, FILE_BMP);
  al_destroy_bitmap(new_picture);
  al_destroy_bitmap(old_picture);
  al_destroy_bitmap(picture);
}

}  // namespace bench
