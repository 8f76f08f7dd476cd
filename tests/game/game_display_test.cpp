/*
 * Tests the rules of play on a whole Game: obstacles arriving, blocking, wearing out and being
 * removed, the picture seen through the camera, and the freeze in edit mode. Time passes only
 * through tick(), which scrolls the view by 0.8 pixels in play, and frame() draws what at() then
 * reads. Obstacles live in two places that the tests compare: the level's grid of 32-pixel cells,
 * which decides what blocks the player, and a list of at most 256 entries, which decides what is
 * drawn and crumbles.
 */
#include <cstdlib>
#include <vector>

#include "support/game_fixture.h"

using testsupport::Rgba;

namespace {
using PlayTest = testsupport::GameFixture;
}

TEST_F(PlayTest, NewGameStartsAtTheOriginWithNothingTracked) {
  EXPECT_EQ(game->get_width(), 640);
  EXPECT_EQ(game->get_height(), 360);
  EXPECT_EQ(game->get_scroll(), 0.0);
  // The level's 8 rows of 32 pixels are centred in the window: (360 - 256) / 2 = 52.
  EXPECT_EQ(game->get_top(), 52.0);
  EXPECT_FALSE(game->is_edit_mode());
  EXPECT_EQ(game->get_obst_count(), 0);
  EXPECT_EQ(game->get_spawn_delay(), 124);
  EXPECT_EQ(game->get_ply()->get_x(), 0.0);
  EXPECT_EQ(game->get_ply()->get_y(), 100.0);
  EXPECT_EQ(game->get_level()->get_cols(), 200);
  EXPECT_EQ(game->get_level()->get_rows(), 8);
  EXPECT_NE(game->get_editor(), nullptr);
}

TEST_F(PlayTest, FirstObstacleArrivesOnTick124InColumn23) {
  // The first number of this seed foretells the row; seeding again gives the game that same number
  // when the obstacle arrives.
  std::srand(77);
  const int row = std::rand() % 8;
  std::srand(77);
  ticks(123);
  EXPECT_EQ(game->get_obst_count(), 0);
  tick();
  ASSERT_EQ(game->get_obst_count(), 1);
  Obstacle* o = game->get_obst(0);
  ASSERT_NE(o, nullptr);
  // After 124 ticks the window's right edge is at level x 640 + 124 * 0.8 = 739.2, and 739.2 / 32
  // is 23.1.
  EXPECT_EQ(o->get_c(), 23) << "level x 640 + 99.2";
  EXPECT_EQ(o->get_r(), row);
  EXPECT_EQ(game->get_level()->get_obst(23, row), o);
  EXPECT_NEAR(game->get_scroll(), -99.2, 1e-9);
  EXPECT_EQ(game->get_spawn_delay(), 123);
  ticks(122);
  EXPECT_EQ(game->get_obst_count(), 1);
  tick();
  EXPECT_EQ(game->get_obst_count(), 2) << "123 ticks after the first";
}

TEST_F(PlayTest, ArrivalIntoATakenCellAddsNothingButTheDelayStillShrinks) {
  // Filling all eight rows of the column makes the arrival meet a taken cell whichever row is
  // drawn.
  for (int r = 0; r < 8; r++) game->add_obst(23 * 32, r * 32);
  ASSERT_EQ(game->get_obst_count(), 8);
  ticks(124);
  EXPECT_EQ(game->get_obst_count(), 8);
  EXPECT_EQ(game->get_spawn_delay(), 123);
  ticks(123);
  // By tick 247 the right edge has moved on to 837.6, which is column 26 and free.
  EXPECT_EQ(game->get_obst_count(), 9);
}

// Over a long run: every arrival comes one tick sooner than the one before,
// then one every tick; past the level's right end each attempt uses up a
// null entry, until all 256 entries are used.
TEST_F(PlayTest, ArrivalsQuickenThenRunPastTheLevelIntoNullEntries) {
  std::srand(5);
  std::vector<int> attempts;
  std::vector<int> entry_tick;
  int last_delay = game->get_spawn_delay();
  for (int t = 1; t <= 8000; t++) {
    int before = game->get_obst_count();
    tick();
    // Attempts are recognised by the changed delay and not by the count, since an arrival into a
    // taken cell adds no entry. That can happen late in the level: with fewer than 40 ticks
    // between arrivals the view moves less than one column.
    if (game->get_spawn_delay() != last_delay) attempts.push_back(t);
    last_delay = game->get_spawn_delay();
    for (int i = before; i < game->get_obst_count(); i++) entry_tick.push_back(t);
  }
  ASSERT_GT(attempts.size(), 200u);
  int previous = 0;
  for (size_t k = 0; k < attempts.size(); k++) {
    // The gaps run 124, 123 and so on down to 1 at k = 123, which takes 124 * 125 / 2 = 7750
    // ticks; the remaining 250 ticks bring one attempt each.
    int expected_gap = k < 124 ? 124 - static_cast<int>(k) : 1;
    ASSERT_EQ(attempts[k] - previous, expected_gap) << "attempt " << k;
    previous = attempts[k];
  }
  // The delay is not held at zero: it goes on falling by one per attempt, here to 124 - 374 =
  // -250.
  EXPECT_EQ(game->get_spawn_delay(), 124 - static_cast<int>(attempts.size()));

  ASSERT_EQ(game->get_obst_count(), 256);
  ASSERT_EQ(entry_tick.size(), 256u);
  for (int i = 0; i < 256; i++) {
    // Tick 7200 brings the right edge to x 6400, the end of the level.
    if (entry_tick[i] < 7199) {
      EXPECT_NE(game->get_obst(i), nullptr) << "entry " << i << " of tick " << entry_tick[i];
    }
    // Ticks 7199 to 7201 are left open, because the scroll is a sum of rounded 0.8 steps and may
    // reach the edge slightly early or late.
    if (entry_tick[i] > 7201) {
      EXPECT_EQ(game->get_obst(i), nullptr) << "entry " << i << " of tick " << entry_tick[i];
    }
  }
  EXPECT_EQ(game->get_obst(255), nullptr);
}

TEST_F(PlayTest, ObstaclesBeyond256EntriesBlockButAreNeitherDrawnNorCrumbled) {
  // Fills the list exactly, with columns 10 to 41 in all 8 rows, and leaves the columns near the
  // player free.
  for (int i = 0; i < 256; i++) game->add_obst((10 + i / 8) * 32, (i % 8) * 32);
  ASSERT_EQ(game->get_obst_count(), 256);
  game->add_obst(3 * 32, 7 * 32);
  EXPECT_EQ(game->get_obst_count(), 256);
  Obstacle* extra = game->get_level()->get_obst(3, 7);
  ASSERT_NE(extra, nullptr);
  // The kind is fixed because a shrinking block would change the player's box and with it the
  // place where the player stops.
  extra->kind = OBST_SOLID;

  ticks(20);  // falls onto the floor
  // The level is 256 high and the player 72, so standing on the floor means y 184.
  ASSERT_EQ(game->get_ply()->get_y(), 184.0);
  in.key_down(ALLEGRO_KEY_RIGHT);
  ticks(40);
  EXPECT_LE(game->get_ply()->get_x(), 3 * 32 - 48 + 1) << "blocked by the untracked block";

  // A negative shade would make a listed block crumble on the next tick; this one is in the grid
  // only and stays.
  extra->shade = -5;
  tick();
  EXPECT_EQ(game->get_level()->get_obst(3, 7), extra) << "not crumbled";

  frame();
  // The centre of the block in window pixels: level position, plus half a cell, plus the scroll
  // for x and the band's top for y.
  const int sx = 3 * 32 + 16 + static_cast<int>(game->get_scroll()), sy = 52 + 7 * 32 + 16;
  EXPECT_EQ(at(sx, sy), kBandOverCyan) << "not drawn";
  EXPECT_NE(at(10 * 32 + 16 + static_cast<int>(game->get_scroll()), sy), kBandOverCyan)
      << "a tracked one is drawn";
}

TEST_F(PlayTest, WornOutSolidBlockCrumblesOnTheTickAfterThe112th) {
  game->add_obst(4 * 32, 7 * 32);
  ASSERT_EQ(game->get_obst_count(), 1);
  Obstacle* block = game->get_obst(0);
  block->kind = OBST_SOLID;
  Player* ply = game->get_ply();
  ply->jump_to(4 * 32, 7 * 32 - 72);  // standing on it alone

  // The shade falls from 100 by 0.9 a tick: 0.1 is left after 111 ticks and -0.8 after 112. The
  // block still carries the player then, and is removed on the tick that follows. All this ends
  // before tick 124, so no arrival disturbs the count.
  ticks(112);
  ASSERT_EQ(game->get_level()->get_obst(4, 7), block);
  EXPECT_LT(block->shade, 0.0);
  EXPECT_EQ(ply->get_y(), 152.0);
  frame();
  const int sx = 4 * 32 + 16 + static_cast<int>(game->get_scroll()), sy = 52 + 7 * 32 + 16;
  // Truncating -0.8 gives 0, so the block is drawn black and not in a wrapped-round light grey.
  EXPECT_EQ(at(sx, sy), (Rgba{0, 0, 0, 255})) << "grey of shade -0.8";

  tick();
  EXPECT_EQ(game->get_level()->get_obst(4, 7), nullptr);
  EXPECT_EQ(game->get_obst(0), nullptr);
  EXPECT_EQ(game->get_obst_count(), 1) << "entries are never reused";
  EXPECT_GT(ply->get_y(), 152.0) << "falls";
  frame();
  EXPECT_EQ(at(sx, sy), kBandOverCyan);
}

TEST_F(PlayTest, RemovingClearsTheEntryAndTheCellOnce) {
  // Removing from an empty cell must do nothing.
  game->rem_obst(100, 100);
  EXPECT_EQ(game->get_obst_count(), 0);

  game->add_obst(100, 100);
  game->add_obst(200, 100);
  ASSERT_EQ(game->get_obst_count(), 2);
  Obstacle* second = game->get_obst(1);
  // 96 / 32 is 3 and 127.9 / 32 is just under 4, so both coordinates belong to cell 3, as 100
  // does.
  game->rem_obst(96, 127.9);  // anywhere in the first one's cell
  EXPECT_EQ(game->get_obst(0), nullptr);
  EXPECT_EQ(game->get_level()->get_obst(3, 3), nullptr);
  EXPECT_EQ(game->get_obst(1), second);
  // Entry 0 is null by now, so the second removal has to cope with a null entry and must leave the
  // other block alone.
  game->rem_obst(100, 100);
  EXPECT_EQ(game->get_level()->get_obst(6, 3), second);
  EXPECT_EQ(game->get_obst_count(), 2);
}

TEST_F(PlayTest, AddingInATakenCellOrOutsideTheLevel) {
  game->add_obst(100, 100);
  game->add_obst(127, 127);  // same cell: nothing
  EXPECT_EQ(game->get_obst_count(), 1);
  // Unlike a taken cell, a place outside the level uses up an entry: x -100 is left of the first
  // column, and y 300 would be row 9 of rows 0 to 7.
  game->add_obst(-100, 0);  // outside: a null entry
  game->add_obst(0, 300);
  ASSERT_EQ(game->get_obst_count(), 3);
  EXPECT_EQ(game->get_obst(1), nullptr);
  EXPECT_EQ(game->get_obst(2), nullptr);
}

TEST_F(PlayTest, PictureShowsBackgroundBandObstaclesAndPlayerThroughTheCamera) {
  game->add_obst(5 * 32, 2 * 32);
  Obstacle* o = game->get_obst(0);
  o->kind = OBST_SOLID;
  ticks(30);  // scroll -24; the player rests on the floor
  frame();
  EXPECT_EQ(at(320, 20), kCyan) << "above the band";
  EXPECT_EQ(at(320, 340), kCyan) << "below the band";
  EXPECT_EQ(at(600, 60), kBandOverCyan) << "the band spans the window";
  const int dx = static_cast<int>(game->get_scroll());
  const Rgba grey{100, 100, 100, 255};
  // With a scroll of -24 the block's corner is at (136, 116); it covers 32 pixels each way, so
  // left + 31 is still inside and left + 32 is not.
  const int left = 5 * 32 + dx, top = 52 + 2 * 32;
  EXPECT_EQ(at(left, top), grey) << "obstacle's top-left pixel";
  EXPECT_EQ(at(left + 31, top + 31), grey) << "obstacle's bottom-right pixel";
  EXPECT_EQ(at(left - 1, top), kBandOverCyan);
  EXPECT_EQ(at(left + 32, top + 31), kBandOverCyan);
  EXPECT_EQ(at(left, top + 32), kBandOverCyan);
  const Rgba green{0, 255, 0, 255};
  // The box spans level x 0 to 48, so x 24 is the middle of its bottom edge, which the scroll
  // brings to window x 0.
  EXPECT_EQ(at(dx + 24, 52 + 184 + 72), green) << "player's bottom edge";
  EXPECT_EQ(at(10, 52 + 184), green) << "player's top edge";
}

TEST_F(PlayTest, F1FreezesPlayOnABlueBackgroundAndF1AgainResumesExactly) {
  // The reference plays the same input without the pause. The two games share the C random
  // generator, but each plays only 91 ticks, before the first arrival, so neither can disturb the
  // other's obstacles.
  testsupport::PlayInput ref_in;
  Game reference(640, 360);
  in.key_down(ALLEGRO_KEY_RIGHT);
  ref_in.key_down(ALLEGRO_KEY_RIGHT);
  for (int i = 0; i < 50; i++) {
    tick();
    tick(reference, ref_in);
  }
  // F1 makes no fresh any-key press while another key is held.
  in.key_up(ALLEGRO_KEY_RIGHT);
  ref_in.key_up(ALLEGRO_KEY_RIGHT);
  in.press_and_release_before_tick(ALLEGRO_KEY_F1);
  tick();
  ASSERT_TRUE(game->is_edit_mode());
  const double scroll = game->get_scroll(), x = game->get_ply()->get_x(), y = game->get_ply()->get_y();
  ticks(29);
  EXPECT_EQ(game->get_scroll(), scroll);
  EXPECT_EQ(game->get_ply()->get_x(), x);
  EXPECT_EQ(game->get_ply()->get_y(), y);
  frame();
  EXPECT_EQ(at(320, 20), kBlue);
  EXPECT_EQ(at(600, 60), kBandOverBlue);

  in.press_and_release_before_tick(ALLEGRO_KEY_F1);
  tick();  // back in play on this same tick
  EXPECT_FALSE(game->is_edit_mode());
  // The reference gets its tick here because leaving edit mode already plays one; the tick that
  // entered it had no counterpart.
  tick(reference, ref_in);
  for (int i = 0; i < 40; i++) {
    tick();
    tick(reference, ref_in);
  }
  // Exact equality is fair: both games have added up the same steps in the same order, so even the
  // rounding agrees.
  EXPECT_EQ(game->get_scroll(), reference.get_scroll());
  EXPECT_EQ(game->get_ply()->get_x(), reference.get_ply()->get_x());
  EXPECT_EQ(game->get_ply()->get_y(), reference.get_ply()->get_y());
  EXPECT_EQ(game->get_ply()->get_hspeed(), reference.get_ply()->get_hspeed());
  EXPECT_EQ(game->get_ply()->get_vspeed(), reference.get_ply()->get_vspeed());
  EXPECT_NE(game->get_ply()->get_x(), x) << "moving again";
  frame();
  EXPECT_EQ(at(320, 20), kCyan);
}
