#include "util/misc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(Sign, ZeroAndNaNGiveZero) {
  EXPECT_EQ(sign(2.5), 1);
  EXPECT_EQ(sign(-2.5), -1);
  EXPECT_EQ(sign(0.0), 0);
  EXPECT_EQ(sign(-0.0), 0);
  EXPECT_EQ(sign(kNaN), 0);
}

TEST(MinimumMaximum, TiesAndNaNGiveTheSecondArgument) {
  EXPECT_EQ(minimum(1, 2), 1);
  EXPECT_EQ(minimum(2, 1), 1);
  EXPECT_EQ(maximum(1, 2), 2);
  EXPECT_EQ(maximum(2, 1), 2);
  // Only the sign of zero tells which argument came back on a tie.
  EXPECT_TRUE(std::signbit(minimum(0.0, -0.0)));
  EXPECT_FALSE(std::signbit(minimum(-0.0, 0.0)));
  EXPECT_TRUE(std::signbit(maximum(0.0, -0.0)));
  EXPECT_FALSE(std::signbit(maximum(-0.0, 0.0)));
  EXPECT_EQ(minimum(kNaN, 2), 2);
  EXPECT_TRUE(std::isnan(minimum(2, kNaN)));
  EXPECT_EQ(maximum(kNaN, 2), 2);
  EXPECT_TRUE(std::isnan(maximum(2, kNaN)));
}

TEST(Lengthdir, NinetyDegreesPointsUpTheScreen) {
  struct Case {
    double dir, x, y;
  } cases[] = {{0, 10, 0}, {90, 0, -10}, {180, -10, 0}, {270, 0, 10}, {-90, 0, 10}, {45, 7.0710678, -7.0710678}};
  for (const Case& c : cases) {
    EXPECT_NEAR(lengthdir_x(10, c.dir), c.x, 1e-6) << "dir " << c.dir;
    EXPECT_NEAR(lengthdir_y(10, c.dir), c.y, 1e-6) << "dir " << c.dir;
  }
}

TEST(PointDirection, RangeIsMinus180To180AndCoincidentPointsGiveZero) {
  struct Case {
    double x2, y2, dir;
  } cases[] = {{0, 0, 0}, {1, 0, 0}, {0, -1, 90}, {0, 1, -90}, {-1, 0, 180}, {1, -1, 45}, {-1, 1, -135}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(point_direction(0, 0, c.x2, c.y2), c.dir) << c.x2 << "," << c.y2;
  // Away from the origin the same offsets give the same directions.
  EXPECT_DOUBLE_EQ(point_direction(5, 5, 5, 4), 90);
}

TEST(PointDistance, IsEuclidean) {
  EXPECT_DOUBLE_EQ(point_distance(0, 0, 3, 4), 5);
  EXPECT_DOUBLE_EQ(point_distance(3, 4, 0, 0), 5);
  EXPECT_DOUBLE_EQ(point_distance(-1, -1, -1, -1), 0);
}

TEST(FixedDir, BringsDirectionsIntoOneTurn) {
  struct Case {
    double in, out;
  } cases[] = {{0, 0},   {359.5, 359.5}, {-0.5, 359.5}, {360, 0},   {725, 5},
               {-30, 330}, {-720, 0},   {-360, 0},     {3600.5, 0.5}, {-3599.5, 0.5}};
  for (const Case& c : cases) {
    double r = fixedDir(c.in);
    EXPECT_DOUBLE_EQ(r, c.out) << "fixedDir(" << c.in << ")";
    EXPECT_FALSE(std::signbit(r)) << "fixedDir(" << c.in << ") is -0";
  }
  // Far beyond a few turns the result is still a whole number of turns away.
  EXPECT_DOUBLE_EQ(fixedDir(360.0 * 1000000 + 12.25), 12.25);
  EXPECT_DOUBLE_EQ(fixedDir(-360.0 * 1000000 - 12.25), 347.75);
}

TEST(FixedDir, NonFiniteAndHugeInputsReturnPromptly) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(std::isnan(fixedDir(kNaN)));
  EXPECT_EQ(fixedDir(kInf), kInf);
  EXPECT_EQ(fixedDir(-kInf), -kInf);
  for (double huge : {1e300, -1e300, 1e20, -std::numeric_limits<double>::max()}) {
    double r = fixedDir(huge);
    EXPECT_GE(r, 0) << huge;
    EXPECT_LT(r, 360) << huge;
  }
  EXPECT_TRUE(std::isnan(deltaDir(kNaN, 10)));
  // Stepping one turn at a time would take years for 1e20 and never end for 1e300.
  // Far above the microseconds it takes, so that a busy machine cannot fail it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(DeltaDir, ShortestSignedTurnWithHalfTurnsUnchanged) {
  struct Case {
    double from, to, delta;
  } cases[] = {{350, 10, 20}, {10, 350, -20}, {90, 450, 0},   {0, 180, 180},
               {180, 0, -180}, {0, 90, 90},   {-90, 90, -180}, {720, -45, -45}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(deltaDir(c.from, c.to), c.delta) << c.from << " -> " << c.to;
}

}  // namespace
