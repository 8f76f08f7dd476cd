/*
 * Pins down the arithmetic of the particle pool: how fast it fills, where particles appear, how
 * one spring step moves them, and how the glow picture fades from its centre. The pool draws its
 * randomness from rand(), so tests that need exact numbers reseed with srand just before the call
 * they check. A pool starts empty, so particles can be read only after updates have filled it.
 */
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui_fixture.h"

using testsupport::pixel;
using ParticlesTest = GuiTest;

// Thirteen updates give 13 * 15 = 195, and the fourteenth adds just the 5 that are left up to 200.
// The time goes on counting after the pool is full. The updates in the table are running totals,
// so the rows must stay in ascending order.
TEST_F(ParticlesTest, PoolFillsFifteenParticlesPerTickUntilFull) {
  const struct {
    int updates;
    int count;
  } cases[] = {{0, 0}, {1, 15}, {13, 195}, {14, 200}, {30, 200}};
  int done = 0;
  for (const auto& c : cases) {
    for (; done < c.updates; ++done) psys->update();
    EXPECT_EQ(psys->get_part_count(), c.count) << c.updates << " updates";
    EXPECT_EQ(psys->get_part_time(), c.updates);
  }
}

TEST_F(ParticlesTest, NewParticlesAppearOnWholePixelsInsideA640By480Area) {
  fill_pool();
  for (int i = 0; i < psys->get_part_count(); ++i) {
    const double x = psys->get_part_x(i), y = psys->get_part_y(i);
    EXPECT_TRUE(x >= 0 && x < 640 && x == int(x)) << "particle " << i << " x " << x;
    EXPECT_TRUE(y >= 0 && y < 480 && y == int(y)) << "particle " << i << " y " << y;
    // Each speed is 0.25 plus a cosine of 0.1, and appearing leaves it alone.
    EXPECT_TRUE(psys->get_part_xsp(i) >= 0.15 - 1e-9 && psys->get_part_xsp(i) <= 0.35 + 1e-9);
    EXPECT_TRUE(psys->get_part_ysp(i) >= 0.15 - 1e-9 && psys->get_part_ysp(i) <= 0.35 + 1e-9);
  }
}

// With x0 at 50 and a speed of 0.2, the pull towards 100 makes the speed 0.2 + 50 * 0.1 = 5.2. The
// particle lands at 55.2, give or take half a pixel or exactly there, and keeps a speed of 4.16.
// Each seed goes on from where the last step left the particle.
TEST_F(ParticlesTest, SpringStepPullsByATenthMovesWithJitterThenDamps) {
  fill_pool();
  const int i = 7;
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    const double x0 = psys->get_part_x(i), y0 = psys->get_part_y(i);
    const double vx = psys->get_part_xsp(i) + (100 - x0) * 0.1;
    const double vy = psys->get_part_ysp(i) + (50 - y0) * 0.1;
    // The first seeding foretells the two jitters and the second rewinds rand(), so set_part draws
    // the same pair. This relies on it drawing for x before y.
    srand(seed);
    const int r1 = rand() % 3 - 1;
    const int r2 = rand() % 3 - 1;
    srand(seed);
    psys->set_part(i, 100, 50, 0, 0);
    EXPECT_DOUBLE_EQ(psys->get_part_x(i), x0 + vx + 0.5 * r1) << "seed " << seed;
    EXPECT_DOUBLE_EQ(psys->get_part_y(i), y0 + vy + 0.5 * r2) << "seed " << seed;
    EXPECT_DOUBLE_EQ(psys->get_part_xsp(i), vx * 0.8);
    EXPECT_DOUBLE_EQ(psys->get_part_ysp(i), vy * 0.8);
  }
}

TEST_F(ParticlesTest, SpringStepIgnoresItsLastTwoArguments) {
  // Two pools built from the same rand() state hold the same particles.
  srand(5);
  IPartSystem a;
  for (int k = 0; k < 14; ++k) a.update();
  srand(5);
  IPartSystem b;
  for (int k = 0; k < 14; ++k) b.update();
  // Reseeding before both calls gives the two pools equal jitter, so a difference could come only
  // from the last two arguments.
  for (int step = 0; step < 5; ++step) {
    srand(100 + step);
    a.set_part(3, 40, 60, 0, 0);
    srand(100 + step);
    b.set_part(3, 40, 60, 123.5, -9);
  }
  EXPECT_EQ(a.get_part_x(3), b.get_part_x(3));
  EXPECT_EQ(a.get_part_y(3), b.get_part_y(3));
  EXPECT_EQ(a.get_part_xsp(3), b.get_part_xsp(3));
  EXPECT_EQ(a.get_part_ysp(3), b.get_part_ysp(3));
}

// The centre is pixel 16, not the middle of the 32 pixels, so the fade reaches 0 at x 0 but stops
// at distance 15 on the right edge.
TEST_F(ParticlesTest, GlowDiscIsOpaqueAtPixel16And16AndClearAtDistance16) {
  ALLEGRO_BITMAP* disc = psys->get_bmp();
  ASSERT_EQ(al_get_bitmap_width(disc), 32);
  ASSERT_EQ(al_get_bitmap_height(disc), 32);
  const struct {
    int x, y, alpha;
  } cases[] = {
      {16, 16, 255},  // the centre
      {16, 0, 0},     // distance exactly 16, drawn with alpha 0
      {0, 16, 0},
      // Drawn through the game's blender onto a transparent picture, the
      // alpha comes out squared: (1 - 8/16)^2 of 255.
      {16, 8, 64},
      {31, 16, 1},  // distance 15: (1/16)^2 of 255, rounded
  };
  for (const auto& c : cases) {
    const testsupport::Rgba p = pixel(disc, c.x, c.y);
    EXPECT_NEAR(p.a, c.alpha, 1) << "(" << c.x << ", " << c.y << ")";
    EXPECT_EQ(p.r + p.g + p.b, 3 * 255) << "white at (" << c.x << ", " << c.y << ")";
  }
  // Outside the disc the picture keeps its transparent white.
  const testsupport::Rgba corner = pixel(disc, 0, 0);
  EXPECT_EQ(corner.r, 255);
  EXPECT_EQ(corner.g, 255);
  EXPECT_EQ(corner.b, 255);
  EXPECT_EQ(corner.a, 0);
}
