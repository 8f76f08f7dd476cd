// Level positions that are not numbers, or too far off to count in cells,
// given to the game: they name no cell, so nothing is added or removed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/level.h"
#include "support/game_fixture.h"

namespace {

class GamePositions : public testsupport::GameFixture {
 protected:
  int blocks_in_level() {
    Level* level = game->get_level();
    int n = 0;
    for (int r = 0; r < level->get_rows(); r++)
      for (int c = 0; c < level->get_cols(); c++) n += level->get_obst(c, r) != nullptr;
    return n;
  }
};

TEST_F(GamePositions, NanInfinityAndHugeValuesNameNoCell) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x, y;
  } cases[] = {
      {nan, 40},   {40, nan},   {nan, nan}, {inf, 40},   {-inf, 40},  {40, inf},
      {40, -inf},  {1e300, 40}, {-1e300, 40}, {40, 1e300}, {40, -1e300}, {-inf, nan},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "(" << k.x << ", " << k.y << ")");
    game = std::make_unique<Game>(640, 360);
    // A block in cell (1, 1), where a conversion gone wrong might land.
    game->add_obst(40, 40);
    ASSERT_NE(game->get_level()->get_obst(1, 1), nullptr);
    ASSERT_EQ(blocks_in_level(), 1);

    game->rem_obst(k.x, k.y);
    EXPECT_NE(game->get_level()->get_obst(1, 1), nullptr) << "removed";
    const int tracked = game->get_obst_count();
    game->add_obst(k.x, k.y);
    EXPECT_EQ(blocks_in_level(), 1) << "added";
    // As for any position outside the level, at most a null tracking entry.
    for (int i = tracked; i < game->get_obst_count(); i++) EXPECT_EQ(game->get_obst(i), nullptr);
  }
}

}  // namespace
