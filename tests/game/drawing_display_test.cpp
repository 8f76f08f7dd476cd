#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "game/obstacle.h"
#include "game/player.h"
#include "support/play_input.h"
#include "support/colours.h"
#include "support/allegro_env.h"

using testsupport::pixel;
using testsupport::Rgba;

namespace {

// A small black picture to draw on, made the current target.
class Canvas : public ::testing::Test {
 protected:
  void SetUp() override {
    bmp = al_create_bitmap(128, 128);
    ASSERT_NE(bmp, nullptr);
    al_set_target_bitmap(bmp);
    al_clear_to_color(al_map_rgb(0, 0, 0));
  }
  void TearDown() override {
    if (HasFailure()) testsupport::save_picture(bmp, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    al_set_target_backbuffer(testsupport::test_display());
    al_destroy_bitmap(bmp);
  }
  ALLEGRO_BITMAP* bmp = nullptr;
};

using testsupport::kBlack;

TEST_F(Canvas, SolidObstacleIsDrawnInTheGreyOfItsTruncatedShade) {
  struct Case {
    double shade;
    int grey;
  };
  const Case cases[] = {{100, 100}, {99.9, 99}, {0.5, 0}, {-0.5, 0}, {-1.5, 255}, {-200, 56}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "shade " << k.shade);
    al_clear_to_color(al_map_rgb(10, 20, 30));
    Obstacle o(1, 1);  // covers 32..64 in both directions
    o.kind = OBST_SOLID;
    o.shade = k.shade;
    o.draw(10, 5);
    const Rgba g{k.grey, k.grey, k.grey, 255};
    EXPECT_EQ(pixel(bmp, 42, 37), g) << "top-left pixel";
    EXPECT_EQ(pixel(bmp, 73, 68), g) << "bottom-right pixel";
    EXPECT_EQ(pixel(bmp, 74, 50), (Rgba{10, 20, 30, 255})) << "just right of it";
    EXPECT_EQ(pixel(bmp, 50, 69), (Rgba{10, 20, 30, 255})) << "just below it";
  }
}

TEST_F(Canvas, SpecialObstaclesHaveTheirOwnColours) {
  struct Case {
    OBST_TYPE kind;
    Rgba colour;
  };
  const Case cases[] = {{OBST_MARK, {255, 127, 127, 255}},
                        {OBST_JUMP, {127, 255, 127, 255}},
                        {OBST_SHRINK, {127, 127, 255, 255}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << k.kind);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    Obstacle o(0, 0);
    o.kind = k.kind;
    o.shade = -50;  // only solid blocks show their wear
    o.draw(0, 0);
    EXPECT_EQ(pixel(bmp, 16, 16), k.colour);
  }
}

TEST_F(Canvas, TouchedObstacleIsAnOutline) {
  Obstacle o(1, 1);
  o.kind = OBST_JUMP;
  o.touched = true;
  o.draw(0, 0);
  const Rgba green{127, 255, 127, 255};
  EXPECT_EQ(pixel(bmp, 48, 48), kBlack) << "hollow";
  EXPECT_EQ(pixel(bmp, 48, 38), kBlack) << "hollow near the top";
  // A one-pixel line on the rectangle's edge lands on one of the two pixel
  // rows (columns) that meet there.
  auto edge = [&](int x1, int y1, int x2, int y2) {
    return pixel(bmp, x1, y1) == green || pixel(bmp, x2, y2) == green;
  };
  EXPECT_TRUE(edge(48, 31, 48, 32)) << "top edge";
  EXPECT_TRUE(edge(48, 63, 48, 64)) << "bottom edge";
  EXPECT_TRUE(edge(31, 48, 32, 48)) << "left edge";
  EXPECT_TRUE(edge(63, 48, 64, 48)) << "right edge";
}

TEST_F(Canvas, PlayerIsAGreenOutlinedBoxWithAnEllipseAndACornerRing) {
  Player p(10, 20);
  p.draw(20, 10);  // box from (30, 30) to (78, 102)
  const Rgba green{0, 255, 0, 255};
  // Lines are 2 pixels thick: a lit spot may be off by one pixel.
  auto lit_near = [&](int x, int y) {
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++)
        if (pixel(bmp, x + dx, y + dy) == green) return true;
    return false;
  };
  struct Spot {
    const char* what;
    int x, y;
  };
  const Spot lit[] = {
      {"top edge", 40, 30},          {"bottom edge", 40, 102},       {"left edge", 30, 80},
      {"right edge", 78, 80},        {"ellipse, upper right", 71, 41}, {"ellipse, lower left", 37, 91},
      {"corner ring above", 30, 26}, {"corner ring left", 26, 30},
  };
  for (const Spot& s : lit) EXPECT_TRUE(lit_near(s.x, s.y)) << s.what;
  const Spot dark[] = {{"centre", 54, 66}, {"inside the box, outside the ellipse", 36, 36}, {"outside", 90, 66}};
  for (const Spot& s : dark) EXPECT_EQ(pixel(bmp, s.x, s.y), kBlack) << s.what;
}

TEST_F(Canvas, PlayerShrunkByFourBlueBlocksIsStillDrawnAsItsBox) {
  // Falling through a column of blue blocks: the box shrinks by 16 at each,
  // with no lower limit, to a width of -16.
  testsupport::PlayInput in;
  Level level(200, 8);
  for (int r = 0; r < 8; r++) level.add_obst(0, r * 32.0)->kind = OBST_SHRINK;
  Player p(0, 0);
  for (int i = 0; i < 120 && p.get_w() >= 0; i++) {
    in.publish();
    p.update(in.actions, level);
  }
  ASSERT_LT(p.get_w(), 0);
  ASSERT_LT(p.get_h(), 72);
  al_set_target_bitmap(bmp);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  // Drawn at the canvas's middle, whatever the level position.
  const int dx = 64 - static_cast<int>(p.get_x()), dy = 64 - static_cast<int>(p.get_y());
  p.draw(dx, dy);
  const Rgba green{0, 255, 0, 255};
  int lit = 0;
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 128; x++) lit += pixel(bmp, x, y) == green;
  EXPECT_GT(lit, 20) << "box of " << p.get_w() << " by " << p.get_h();
  // Only around the box (64 + w .. 64, 64 .. 64 + h) and its corner ring.
  const int left = 64 + static_cast<int>(p.get_w()) - 6, right = 64 + 6;
  const int top = 64 - 6, bottom = 64 + static_cast<int>(p.get_h()) + 6;
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 128; x++)
      if (x < left || x > right || y < top || y > bottom) {
        EXPECT_EQ(pixel(bmp, x, y), kBlack) << x << ", " << y;
      }
}

}  // namespace
