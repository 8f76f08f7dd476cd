#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/player.h"
#include "support/play_input.h"

namespace {

// The game's level with nothing in it, and the input as the game reads it.
class PlayerMoves : public ::testing::Test {
 protected:
  // One tick as the game runs it: input published first, then the move.
  void tick(Player& p) { tick(p, level); }
  void tick(Player& p, Level& lvl) {
    in.publish();
    p.update(in.actions, lvl);
  }
  void ticks(Player& p, int n) {
    for (int i = 0; i < n; i++) tick(p);
  }
  static Obstacle* put(Level& lvl, int c, int r, OBST_TYPE kind) {
    Obstacle* o = lvl.add_obst(c * 32.0, r * 32.0);
    o->kind = kind;
    return o;
  }
  Obstacle* put(int c, int r, OBST_TYPE kind) { return put(level, c, r, kind); }

  testsupport::PlayInput in;
  Level level{200, 8};
};

TEST_F(PlayerMoves, StartsAsA48By72BoxAtRest) {
  Player p(10, 20);
  EXPECT_EQ(p.get_x(), 10);
  EXPECT_EQ(p.get_y(), 20);
  EXPECT_EQ(p.get_w(), 48);
  EXPECT_EQ(p.get_h(), 72);
  EXPECT_EQ(p.get_hspeed(), 0);
  EXPECT_EQ(p.get_vspeed(), 0);
  EXPECT_EQ(p.get_jump(), 12);
}

TEST_F(PlayerMoves, JumpFromTheFloorPeaksAfter13TicksAndLandsOnThe28th) {
  Player p(0, 184);
  in.press_and_release_before_tick(ALLEGRO_KEY_UP);
  std::vector<double> ys;
  for (int i = 0; i < 28; i++) {
    tick(p);
    ys.push_back(p.get_y());
  }
  auto peak = std::min_element(ys.begin(), ys.end());
  EXPECT_EQ(peak - ys.begin() + 1, 13);
  EXPECT_NEAR(*peak, 102.1, 1e-9);
  EXPECT_NEAR(ys[26], 193.45, 1e-9) << "27 ticks after the jump, 9.45 pixels below the floor";
  EXPECT_EQ(ys[27], 184.0);
  EXPECT_EQ(p.get_vspeed(), 0.0);
  tick(p);
  EXPECT_EQ(p.get_y(), 184.0) << "at rest on the floor";
}

TEST_F(PlayerMoves, DropFromTheStartPositionRestsOnTheFloorAfter14Ticks) {
  Player p(0, 100);
  ticks(p, 13);
  EXPECT_NEAR(p.get_y(), 186.45, 1e-9);
  tick(p);
  EXPECT_EQ(p.get_y(), 184.0);
  EXPECT_EQ(p.get_vspeed(), 0.0);
  ticks(p, 10);
  EXPECT_EQ(p.get_y(), 184.0);
}

TEST_F(PlayerMoves, FallingSpeedStopsAtOneCellPerTick) {
  Player p(0, -3000);
  double last = 0;
  for (int i = 0; i < 60; i++) {
    tick(p);
    EXPECT_LE(p.get_vspeed(), 32.0);
    EXPECT_LE(p.get_y() - last, 32.0 + 1e-9);
    last = p.get_y();
  }
  EXPECT_EQ(p.get_vspeed(), 32.0);
}

TEST_F(PlayerMoves, HoldingRightApproachesTopSpeedWithoutReachingIt) {
  const double top = 0.55 * 0.88 / 0.12;
  Player p(0, 184);
  in.key_down(ALLEGRO_KEY_RIGHT);
  double last = 0;
  for (int i = 0; i < 120; i++) {
    tick(p);
    EXPECT_GT(p.get_hspeed(), last) << "tick " << i + 1;
    EXPECT_LT(p.get_hspeed(), top) << "tick " << i + 1;
    last = p.get_hspeed();
  }
  EXPECT_NEAR(p.get_hspeed(), top, 1e-5);
  EXPECT_EQ(p.get_y(), 184.0);
}

TEST_F(PlayerMoves, HoldingLeftAndRightTogetherCancelsOut) {
  Player p(300, 184);
  in.key_down(ALLEGRO_KEY_LEFT);
  in.key_down(ALLEGRO_KEY_PAD_6);
  ticks(p, 30);
  EXPECT_EQ(p.get_hspeed(), 0.0);
  EXPECT_EQ(p.get_x(), 300.0);
}

// A solid block at row 5 (top edge 160) under a box whose bottom is gap
// pixels above it.
TEST_F(PlayerMoves, BoxUpTo3PixelsAboveASolidBlockIsSetOntoIt) {
  struct Case {
    double gap, y, vspeed;
    bool worn;
  };
  const Case cases[] = {
      {0, 88, 0, true},          // standing on it
      {3, 88, 0, true},          // hovering: pulled down
      {-5, 88, 0, true},         // sunk in: pushed up
      {4, 84 + 0.95, 0.95, false},  // too high: falls freely
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "gap " << k.gap);
    Level lvl(200, 8);
    Obstacle* block = put(lvl, 2, 5, OBST_SOLID);
    Player p(40, 160 - 72 - k.gap);
    tick(p, lvl);
    EXPECT_DOUBLE_EQ(p.get_y(), k.y);
    EXPECT_DOUBLE_EQ(p.get_vspeed(), k.vspeed);
    EXPECT_EQ(block->shade < 100.0, k.worn);
  }
}

TEST_F(PlayerMoves, JumpNeedsSolidGroundOrTheLevelBottomWithin5Pixels) {
  struct Case {
    const char* what;
    double y;
    int block_kind;  // -1: no block under the box
    int key;
    bool jumps;
  };
  const Case cases[] = {
      {"on the floor, up", 184, -1, ALLEGRO_KEY_UP, true},
      {"on the floor, A", 184, -1, ALLEGRO_KEY_S, true},
      {"5 pixels above the floor, in the air", 179, -1, ALLEGRO_KEY_UP, true},
      {"just over 5 pixels above the floor", 178.9, -1, ALLEGRO_KEY_UP, false},
      {"on a solid block", 88, OBST_SOLID, ALLEGRO_KEY_PAD_8, true},
      {"on a green block", 88, OBST_JUMP, ALLEGRO_KEY_UP, false},
      {"on a blue block", 88, OBST_SHRINK, ALLEGRO_KEY_UP, false},
      {"on a red block", 88, OBST_MARK, ALLEGRO_KEY_UP, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Level lvl(200, 8);
    if (k.block_kind >= 0) put(lvl, 2, 5, static_cast<OBST_TYPE>(k.block_kind));
    Player p(40, k.y);
    in.press_and_release_before_tick(k.key);
    tick(p, lvl);
    if (k.jumps) {
      EXPECT_EQ(p.get_vspeed(), -12.0);
      EXPECT_DOUBLE_EQ(p.get_y(), k.y - 12);
    } else {
      EXPECT_EQ(p.get_vspeed(), 0.95);
    }
  }
}

TEST_F(PlayerMoves, GreenBlockRaisesTheJumpOnceAndLetsTheBoxThrough) {
  Obstacle* green = put(3, 6, OBST_JUMP);
  Player p(0, 184);
  in.key_down(ALLEGRO_KEY_RIGHT);
  ticks(p, 60);
  EXPECT_GT(p.get_x(), 4 * 32.0) << "passed through the block";
  EXPECT_TRUE(green->touched);
  EXPECT_EQ(p.get_jump(), 17.0);
  in.key_up(ALLEGRO_KEY_RIGHT);
  in.key_down(ALLEGRO_KEY_LEFT);
  ticks(p, 80);
  EXPECT_LT(p.get_x(), 3 * 32.0) << "walked back through it";
  EXPECT_EQ(p.get_jump(), 17.0);
  in.key_up(ALLEGRO_KEY_LEFT);
  in.press_and_release_before_tick(ALLEGRO_KEY_UP);
  tick(p);
  EXPECT_EQ(p.get_vspeed(), -17.0);
}

TEST_F(PlayerMoves, EachBlueBlockShrinksTheBoxBy16Pixels) {
  Obstacle* first = put(3, 6, OBST_SHRINK);
  Obstacle* second = put(9, 7, OBST_SHRINK);
  Player p(0, 184);
  in.key_down(ALLEGRO_KEY_RIGHT);
  std::vector<double> widths;
  for (int i = 0; i < 150; i++) {
    double x = p.get_x(), y = p.get_y();
    tick(p);
    if (widths.empty() || widths.back() != p.get_w()) {
      widths.push_back(p.get_w());
      // The shrink shifts only the rest of that tick's sweeps: the corner ends
      // where the speeds put it.
      if (widths.size() > 1) {
        EXPECT_DOUBLE_EQ(p.get_x(), x + p.get_hspeed());
        EXPECT_DOUBLE_EQ(p.get_y(), y + p.get_vspeed());
      }
    }
    if (p.get_w() == 32) {
      EXPECT_EQ(p.get_h(), 56);
    }
  }
  EXPECT_EQ(widths, (std::vector<double>{48, 32, 16}));
  EXPECT_EQ(p.get_h(), 40);
  EXPECT_TRUE(first->touched);
  EXPECT_TRUE(second->touched);
}

TEST_F(PlayerMoves, SolidBlockStopsTheBoxFlushAgainstItFromEitherSide) {
  struct Case {
    const char* what;
    double start_x;
    int key;
    double flush_x;
  };
  // The block fills column 5 (x 160 to 192) at the floor.
  const Case cases[] = {
      {"walking right", 0, ALLEGRO_KEY_RIGHT, 5 * 32 - 48},
      {"walking left", 300, ALLEGRO_KEY_LEFT, 6 * 32},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Level lvl(200, 8);
    Obstacle* block = put(lvl, 5, 7, OBST_SOLID);
    Player p(k.start_x, 184);
    in.key_down(k.key);
    bool stopped = false;
    for (int i = 0; i < 120; i++) {
      double before = p.get_hspeed();
      tick(p, lvl);
      // The box covers the pixels from x to x + w - 1.
      EXPECT_TRUE(p.get_x() + 47 < 160 || p.get_x() >= 192) << "inside the block at x " << p.get_x();
      if (!stopped && before != 0 && p.get_hspeed() == 0) {
        stopped = true;
        EXPECT_EQ(p.get_x(), k.flush_x);
      }
    }
    in.key_up(k.key);
    EXPECT_TRUE(stopped);
    EXPECT_LT(block->shade, 100.0) << "pushing wears it";
    EXPECT_EQ(lvl.get_obst(5, 7), block);
  }
}

TEST_F(PlayerMoves, StandingOnTwoSolidBlocksWearsBothBy0_9PerTick) {
  Obstacle* left = put(1, 7, OBST_SOLID);
  Obstacle* right = put(2, 7, OBST_SOLID);
  Player p(32, 224 - 72);
  ticks(p, 10);
  EXPECT_EQ(p.get_y(), 152.0);
  EXPECT_NEAR(left->shade, 91.0, 1e-9);
  EXPECT_NEAR(right->shade, 91.0, 1e-9);
  ticks(p, 102);
  EXPECT_LT(left->shade, 0.0) << "after 112 ticks";
  EXPECT_GT(left->shade + 0.9, 0.0) << "not before";
  EXPECT_FALSE(left->touched) << "solid blocks stay filled";
}

TEST_F(PlayerMoves, JumpToMovesTheCornerAndKeepsTheSpeeds) {
  Player p(0, 100);
  in.key_down(ALLEGRO_KEY_RIGHT);
  ticks(p, 5);
  double h = p.get_hspeed(), v = p.get_vspeed();
  p.jump_to(321, 45);
  EXPECT_EQ(p.get_x(), 321);
  EXPECT_EQ(p.get_y(), 45);
  EXPECT_EQ(p.get_hspeed(), h);
  EXPECT_EQ(p.get_vspeed(), v);
}

// The sweeps compare the cell number with the exact quotient: the box's last
// pixel row and last pixel column count, even where they are the first pixels
// of the next cell.
TEST_F(PlayerMoves, SideSweepReachesTheRowOfTheBottomPixelRow) {
  Obstacle* block = put(5, 7, OBST_SOLID);
  Player p(112.6, 153);  // bottom pixel row 224, the block's top row
  in.key_down(ALLEGRO_KEY_RIGHT);
  tick(p);
  EXPECT_EQ(p.get_x(), 112.0) << "stopped flush left of the block";
  EXPECT_EQ(p.get_hspeed(), 0.0);
  EXPECT_NEAR(block->shade, 99.1, 1e-9);
}

TEST_F(PlayerMoves, BoxOverlappingABlockByOnePixelColumnLandsOnIt) {
  put(5, 7, OBST_SOLID);
  Player p(113, 0);  // right pixel column 160, the block's left column
  double lowest = 0;
  for (int i = 0; i < 40; i++) {
    tick(p);
    lowest = std::max(lowest, p.get_y());
  }
  EXPECT_EQ(p.get_y(), 152.0);
  EXPECT_EQ(lowest, 152.0) << "never sank into the block";
}

// Shrinking moves the corner 8 pixels in for the rest of the tick's sweeps:
// the vertical sweep then starts one column further right and misses a solid
// block in the box's old first column.
TEST_F(PlayerMoves, ShrinkNarrowsTheRestOfThatTicksSweeps) {
  put(2, 5, OBST_SHRINK);
  Obstacle* solid = put(0, 7, OBST_SOLID);
  Player p(24, 184);
  tick(p);
  EXPECT_EQ(p.get_w(), 32.0);
  EXPECT_EQ(p.get_h(), 56.0);
  EXPECT_EQ(p.get_x(), 24.0);
  EXPECT_EQ(p.get_y(), 184.0);
  EXPECT_EQ(solid->shade, 100.0);
}

}  // namespace
