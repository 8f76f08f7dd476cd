/*
 * Checks the level grid and the obstacles in it. Pixel positions given to add_obst are turned into
 * cells of 32 by 32 pixels, and get_obst then looks a cell up by column and row. A cell holds at
 * most one obstacle, and anything outside the 200 by 8 grid gives null. The last two tests build
 * obstacles without a level.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "game/level.h"

TEST(Level, GameSizedLevelIs6400By256PixelsOf32PixelCells) {
  Level level(200, 8);
  EXPECT_EQ(level.get_cols(), 200);
  EXPECT_EQ(level.get_rows(), 8);
  EXPECT_EQ(level.get_width(), 32.0);
  EXPECT_EQ(level.get_height(), 32.0);
  EXPECT_EQ(level.get_total_width(), 6400.0);
  EXPECT_EQ(level.get_total_height(), 256.0);
}

TEST(Level, CellsOutsideTheGridHoldNothing) {
  Level level(200, 8);
  // Fill the border cells so that an off-by-one lookup would find something.
  for (int c = 0; c < 200; c++) {
    level.add_obst(c * 32.0, 0);
    level.add_obst(c * 32.0, 7 * 32.0);
  }
  // The corners are already filled by the loop above, so these calls add nothing there.
  for (int r = 0; r < 8; r++) {
    level.add_obst(0, r * 32.0);
    level.add_obst(199 * 32.0, r * 32.0);
  }
  struct Cell {
    int c, r;
  };
  // In a row-by-row array, column 200 of row 0 would be column 0 of row 1, which is filled, so a
  // missing column check would show up.
  for (Cell cell : {Cell{200, 0}, Cell{0, 8}, Cell{-1, 0}, Cell{0, -1}, Cell{-1, -1}, Cell{200, 8}}) {
    SCOPED_TRACE(testing::Message() << "cell " << cell.c << ", " << cell.r);
    EXPECT_EQ(level.get_obst(cell.c, cell.r), nullptr);
  }
  EXPECT_NE(level.get_obst(199, 7), nullptr);
  EXPECT_NE(level.get_obst(0, 0), nullptr);
}

TEST(Level, PositionsNameTheirCellByTruncationTowardZero) {
  struct Case {
    double x, y;
    int c, r;  // -1: no cell
  };
  // Truncation makes column 0 reach left of the level: -10 / 32 is -0.31 and gives 0, where
  // rounding down would give -1. At -40 the quotient is -1.25, which gives -1 and no cell.
  const Case cases[] = {
      {0, 0, 0, 0},         {31.9, 31.9, 0, 0},   {32, 0, 1, 0},         {-10, 40, 0, 1},
      {-31.9, -31.9, 0, 0}, {-40, 40, -1, -1},    {40, -32, -1, -1},     {6399.9, 255.9, 199, 7},
      {6400, 0, -1, -1},    {0, 256, -1, -1},     {1e300, 0, -1, -1},    {-1e300, 0, -1, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "position " << k.x << ", " << k.y);
    // A fresh level for each case, because several cases name cell (0, 0) and a second add there
    // would be refused.
    Level level(200, 8);
    Obstacle* o = level.add_obst(k.x, k.y);
    if (k.c < 0) {
      EXPECT_EQ(o, nullptr);
      continue;
    }
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->get_c(), k.c);
    EXPECT_EQ(o->get_r(), k.r);
    EXPECT_EQ(level.get_obst(k.c, k.r), o);
  }
}

TEST(Level, AnOccupiedCellKeepsItsObstacle) {
  Level level(200, 8);
  Obstacle* first = level.add_obst(31.9, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(level.add_obst(0, 0), nullptr);
  EXPECT_EQ(level.get_obst(0, 0), first);
}

TEST(Level, RemovedObstacleFreesItsCellForANewOne) {
  Level level(200, 8);
  Obstacle* o = level.add_obst(100, 100);
  ASSERT_NE(o, nullptr);
  level.rem_obst(o);
  EXPECT_EQ(level.get_obst(3, 3), nullptr);
  // Both 100 / 32 = 3.125 and 96 / 32 = 3 give cell 3, so this asks for the cell just freed.
  Obstacle* again = level.add_obst(96, 96);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(level.get_obst(3, 3), again);
  level.rem_obst(nullptr);
  EXPECT_EQ(level.get_obst(3, 3), again);
}

TEST(Obstacle, NewObstacleSitsOnItsCellUntouchedAndFullyShaded) {
  Obstacle o(5, 2);
  EXPECT_EQ(o.get_c(), 5);
  EXPECT_EQ(o.get_r(), 2);
  EXPECT_FALSE(o.touched);
  EXPECT_EQ(o.shade, 100.0);
}

TEST(Obstacle, KindComesFromOneRandValueInFixedShares) {
  // Replays the generator: each obstacle takes exactly one rand() value, and
  // v % 100 below 5 is red, below 15 blue, below 30 green, the rest grey.
  std::srand(2024);
  std::set<int> seen;
  for (int i = 0; i < 2000; i++) {
    // Seeding twice with the same number lets the test read the value first and the constructor
    // draw it again, so the check doesn't depend on the C library's own sequence.
    unsigned seed = static_cast<unsigned>(std::rand());
    std::srand(seed);
    int v = std::rand() % 100;
    int expected = v < 5 ? OBST_MARK : v < 15 ? OBST_SHRINK : v < 30 ? OBST_JUMP : OBST_SOLID;
    std::srand(seed);
    Obstacle o(0, 0);
    ASSERT_EQ(o.kind, expected) << "rand() % 100 = " << v;
    seen.insert(o.kind);
  }
  EXPECT_EQ(seen.size(), 4u);
}
