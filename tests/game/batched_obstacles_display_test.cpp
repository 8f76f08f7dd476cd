#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "game/obstacle.h"
#include "support/allegro_env.h"
#include "support/pictures.h"

using testsupport::all_pixels;
using testsupport::compare_pictures;
using testsupport::PictureDiff;

namespace {

// The game's picture behind the blocks: cyan under the translucent band.
void game_background() {
  al_clear_to_color(al_map_rgb(0, 255, 255));
  al_draw_filled_rectangle(0, 52, 6400, 308, al_map_rgba(255, 255, 255, 63));
}

}  // namespace

// Blocks packed cell by cell, so that every touched block's outline reaches
// into neighbours drawn before and after it; all kinds, worn and wrapped
// greys, touched ones alone, in pairs and at both ends of the list, and the
// null entries that removed blocks leave behind.
TEST(BatchedObstacles, GiveTheSamePixelsAsOneDrawPerBlock) {
  srand(3);
  std::vector<std::unique_ptr<Obstacle>> blocks;
  std::vector<Obstacle*> list;
  const OBST_TYPE kinds[] = {OBST_SOLID, OBST_SHRINK, OBST_MARK, OBST_JUMP, OBST_SOLID};
  const double shades[] = {100, 63.7, 0.4, -1.5, -180};
  for (int c = 0; c < 24; ++c)
    for (int r = 0; r < 8; ++r) {
      const int i = c * 8 + r;
      if (i % 23 == 5) {
        list.push_back(nullptr);
        continue;
      }
      blocks.push_back(std::make_unique<Obstacle>(c, r));
      Obstacle* o = blocks.back().get();
      o->kind = kinds[(i * 7) % 5];
      o->shade = shades[(i * 3) % 5];
      o->touched = i == 0 || i % 11 == 0 || i % 11 == 1 || i == 191;
      list.push_back(o);
    }

  ALLEGRO_BITMAP* picture = al_create_bitmap(640, 360);
  ASSERT_NE(picture, nullptr);
  al_set_target_bitmap(picture);
  struct Offset {
    int dx, dy;
  };
  // On the picture's corner, and scrolled part-way off its left edge.
  for (const Offset& at : {Offset{0, 0}, Offset{-45, 52}}) {
    SCOPED_TRACE(testing::Message() << "offset " << at.dx << ", " << at.dy);
    game_background();
    const std::vector<uint32_t> background = all_pixels(picture);
    Obstacle::draw_batched(list.data(), static_cast<int>(list.size()), at.dx, at.dy);
    const std::vector<uint32_t> batched = all_pixels(picture);
    game_background();
    Obstacle::draw_one_by_one(list.data(), static_cast<int>(list.size()), at.dx, at.dy);
    const std::vector<uint32_t> single = all_pixels(picture);

    const PictureDiff diff = compare_pictures(batched, single);
    EXPECT_EQ(diff.pixels, 0) << "largest difference " << diff.largest;
    EXPECT_GT(compare_pictures(background, single).pixels, 100000) << "the blocks were drawn";
    if (HasFailure()) {
      testsupport::save_picture(picture, "obstacles_one_by_one");
      game_background();
      Obstacle::draw_batched(list.data(), static_cast<int>(list.size()), at.dx, at.dy);
      testsupport::save_picture(picture, "obstacles_batched");
    }
  }
  al_set_target_backbuffer(testsupport::test_display());
  al_destroy_bitmap(picture);
}
