/*
 * Checks the arithmetic of the 2D and 3D vectors on small hand-worked values. Member operations
 * change the vector they are called on and can be chained, while the static forms return a new
 * result from two arguments. Both styles are run on the same inputs, so they have to agree.
 * Results go through expect_vec, overloaded on the vector type.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "util/vector2d.h"
#include "util/vector3d.h"

namespace {

// Compares to within four units in the last place, so 0.6 from a division passes. NaN equals
// nothing, so NaN results need std::isnan instead.
void expect_vec(const Vector2D& v, double x, double y) {
  EXPECT_DOUBLE_EQ(v.x, x);
  EXPECT_DOUBLE_EQ(v.y, y);
}

void expect_vec(const Vector3D& v, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(v.x, x);
  EXPECT_DOUBLE_EQ(v.y, y);
  EXPECT_DOUBLE_EQ(v.z, z);
}

TEST(Vector2D, ConstructsFromNothingComponentsOrAPointer) {
  expect_vec(Vector2D(), 0, 0);
  Vector2D a(3, 4);
  expect_vec(a, 3, 4);
  Vector2D b(&a);
  // Changing a after the construction shows that b took the values and kept no link to a.
  a.set(7, 8);
  expect_vec(b, 3, 4);
}

// Unequal divisors expose swapped operands or axes: 10/2 and 10/5 give 5 and 2, while the reverse
// would give 0.2 and 0.5.
TEST(Vector2D, SubtractAndDivideApplyTheArgumentOnTheRight) {
  expect_vec(Vector2D(10, 10).divide(2, 5), 5, 2);
  expect_vec(Vector2D(10, 10).divide(Vector2D(2, 5)), 5, 2);
  expect_vec(Vector2D(10, 10).subtract(2, 5), 8, 5);
  expect_vec(Vector2D(10, 10).subtract(Vector2D(2, 5)), 8, 5);
  expect_vec(Vector2D::subtractVectors(Vector2D(10, 10), Vector2D(2, 5)), 8, 5);
  expect_vec(Vector2D::divideVectors(Vector2D(10, 10), Vector2D(2, 5)), 5, 2);
}

TEST(Vector2D, ArithmeticChainsAndStaticsLeaveArgumentsAlone) {
  Vector2D v(1, 2);
  // Runs (1, 2) to (2, 3), (4, 9), then (3, 9).
  v.add(1, 1).multiply(Vector2D(2, 3)).add(Vector2D(-1, 0));
  expect_vec(v, 3, 9);
  Vector2D a(1, 2), b(3, 4);
  expect_vec(Vector2D::addVectors(a, b), 4, 6);
  expect_vec(Vector2D::multiplyVectors(a, b), 3, 8);
  EXPECT_DOUBLE_EQ(Vector2D::dotVectors(a, b), 11);
  EXPECT_DOUBLE_EQ(a.dot(b), 11);
  expect_vec(a, 1, 2);
  expect_vec(b, 3, 4);
}

TEST(Vector2D, NormalizeGivesUnitLengthAndZeroGivesNaN) {
  expect_vec(Vector2D(3, 4).normalize(), 0.6, 0.8);
  Vector2D zero;
  // The length is 0, so each component becomes 0/0.
  zero.normalize();
  EXPECT_TRUE(std::isnan(zero.x));
  EXPECT_TRUE(std::isnan(zero.y));
  Vector2D v(1, 1);
  v.divide(0, -1);
  EXPECT_TRUE(std::isinf(v.x));
  EXPECT_DOUBLE_EQ(v.y, -1);
}

TEST(Vector3D, CrossProductIsRightHanded) {
  Vector3D x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  expect_vec(Vector3D::crossVectors(x, y), 0, 0, 1);
  expect_vec(Vector3D::crossVectors(y, x), 0, 0, -1);
  expect_vec(Vector3D::crossVectors(y, z), 1, 0, 0);
  expect_vec(Vector3D::crossVectors(z, x), 0, 1, 0);
  // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
  expect_vec(Vector3D::crossVectors(Vector3D(1, 2, 3), Vector3D(4, 5, 6)), -3, 6, -3);
}

TEST(Vector3D, SubtractAndDivideApplyTheArgumentOnTheRight) {
  expect_vec(Vector3D(10, 10, 10).divide(2, 5, 10), 5, 2, 1);
  expect_vec(Vector3D(10, 10, 10).divide(Vector3D(2, 5, 10)), 5, 2, 1);
  expect_vec(Vector3D(10, 10, 10).subtract(2, 5, 10), 8, 5, 0);
  expect_vec(Vector3D::subtractVectors(Vector3D(10, 10, 10), Vector3D(2, 5, 10)), 8, 5, 0);
  expect_vec(Vector3D::divideVectors(Vector3D(10, 10, 10), Vector3D(2, 5, 10)), 5, 2, 1);
}

TEST(Vector3D, ArithmeticTreatsZLikeTheOthers) {
  Vector3D a(1, 2, 3), b(4, 5, 6);
  expect_vec(Vector3D(&a), 1, 2, 3);
  expect_vec(Vector3D(), 0, 0, 0);
  expect_vec(Vector3D::addVectors(a, b), 5, 7, 9);
  expect_vec(Vector3D::multiplyVectors(a, b), 4, 10, 18);
  // The chain works on a copy, as the dot products below still need a at (1, 2, 3). set discards
  // the (10, 14, 18) reached so far.
  expect_vec(Vector3D(a).add(b).multiply(2, 2, 2).set(Vector3D(a)).add(0, 0, 1), 1, 2, 4);
  EXPECT_DOUBLE_EQ(Vector3D::dotVectors(a, b), 32);
  EXPECT_DOUBLE_EQ(a.dot(b), 32);
  // The length is a whole 7, from 4 + 9 + 36 = 49.
  expect_vec(Vector3D(2, 3, 6).normalize(), 2.0 / 7, 3.0 / 7, 6.0 / 7);
  Vector3D zero;
  zero.normalize();
  EXPECT_TRUE(std::isnan(zero.z));
}

}  // namespace
