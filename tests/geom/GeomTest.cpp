/*
 * Checks the platform geometry types against worked numbers: Matrix composition, inversion and
 * mapping of points and rectangles, Rectangle edges and set operations, Point's text form, and
 * ColorTransform's value order, composition and per-channel apply with rounding and clamping.
 * Matrices and colour transforms are built either from their values in order or by calls that each
 * add a step after the ones already made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"

using platform::ColorTransform;
using platform::Matrix;
using platform::Point;
using platform::Rectangle;

namespace {
// Both coordinates are compared to within 1e-9, since rotation and inversion leave floating-point
// residue.
void expectNear(const Point& actual, const Point& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
}
}  // namespace

// identity() resets the matrix to the state a default-constructed one starts in.
TEST(Matrix, StartsAsIdentityAndReturnsToIt) {
  Matrix m;
  EXPECT_TRUE(m.isIdentity());
  m.translate(3, 4);
  m.scale(2, 2);
  EXPECT_FALSE(m.isIdentity());
  m.identity();
  EXPECT_TRUE(m.isIdentity());
}

// The point (1,1) first moves to (11,21) and is then scaled to (22,63); deltaTransformPoint leaves
// out tx and ty, so it gives only (2,3).
TEST(Matrix, TranslateThenScaleScalesTheTranslationToo) {
  // A stage layer that is moved and then scaled to the window.
  Matrix m;
  m.translate(10, 20);
  m.scale(2, 3);
  expectNear(m.transformPoint({1, 1}), {22, 63});
  expectNear(m.deltaTransformPoint({1, 1}), {2, 3});
}

// concat puts the argument's step after this matrix. Child then parent takes (1,1) to (7,2) and
// then to (7,102); parent then child takes it to (1,101) and then to (7,202).
TEST(Matrix, ConcatAppliesTheOtherAfterThisOne) {
  Matrix child(2, 0, 0, 2, 5, 0);     // scale 2, then move 5 right
  Matrix parent(1, 0, 0, 1, 0, 100);  // move 100 down
  Matrix combined = child;
  combined.concat(parent);
  expectNear(combined.transformPoint({1, 1}), {7, 102});
  Matrix other = parent;
  other.concat(child);
  expectNear(other.transformPoint({1, 1}), {7, 202});
}

// Angles are in radians, and a quarter turn takes (1,0) to (0,1).
TEST(Matrix, RotateTurnsTheXAxisTowardTheYAxis) {
  Matrix m;
  m.rotate(std::numbers::pi / 2);
  expectNear(m.transformPoint({1, 0}), {0, 1});
}

// The cases are a scale with a translation, a sheared matrix and a mirror; each inverse must carry
// (13,-5) back to itself after the forward map.
TEST(Matrix, InvertUndoesTheTransform) {
  const Matrix cases[] = {{2, 0, 0, 4, 10, -6}, {1, 0.5, -0.25, 1, 3, 7}, {-1, 0, 0, 1, 0, 0}};
  for (const Matrix& m : cases) {
    Matrix inverse = m;
    inverse.invert();
    expectNear(inverse.transformPoint(m.transformPoint({13, -5})), {13, -5});
  }
}

// With a zero determinant, invert leaves the linear part at zero and only negates the translation,
// so every field stays finite.
TEST(Matrix, SingularInverseCollapsesInsteadOfDividingByZero) {
  Matrix m(0, 0, 0, 0, 4, 5);
  m.invert();
  EXPECT_EQ(m, Matrix(0, 0, 0, 0, -4, -5));
  for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) EXPECT_TRUE(std::isfinite(v));
}

// Rectangles are x, y, width, height. The corners x 10..30 and y 10..15 mirror to -30..-10, double
// to 20..30, then shift to 70..90, which gives (70,20,20,10).
TEST(Matrix, TransformRectGivesTheBoundsOfTheTurnedCorners) {
  Matrix m;
  m.scale(-1, 2);
  m.translate(100, 0);
  EXPECT_EQ(m.transformRect({10, 10, 20, 5}), Rectangle(70, 20, 20, 10));
}

// contains takes the left and top edges but not the right or bottom ones. unionWith ignores an
// empty rectangle on either side, and rectangles that only touch intersect in an empty one.
TEST(Rectangle, EdgesContainmentUnionAndIntersection) {
  const Rectangle r(10, 20, 30, 40);
  EXPECT_EQ(r.right(), 40);
  EXPECT_EQ(r.bottom(), 60);
  EXPECT_TRUE(r.contains(10, 20));
  EXPECT_FALSE(r.contains(40, 30));  // the right edge is outside
  EXPECT_FALSE(r.contains(20, 60));
  EXPECT_EQ(r.unionWith({0, 0, 5, 5}), Rectangle(0, 0, 40, 60));
  EXPECT_EQ(r.unionWith({}), r);
  EXPECT_EQ(Rectangle().unionWith(r), r);
  EXPECT_EQ(r.intersection({30, 50, 100, 100}), Rectangle(30, 50, 10, 10));
  EXPECT_TRUE(r.intersection({40, 20, 5, 5}).isEmpty());
  EXPECT_TRUE(Rectangle(0, 0, 0, 5).isEmpty());
}

TEST(Point, TextFormWritesWholeNumbersWithoutFraction) { EXPECT_EQ(Point(1, 2.5).toString(), u"(x=1, y=2.5)"); }

// The default transform and the four-value constructor both leave the offsets at zero.
TEST(ColorTransform, EightValuesInOrderWithDefaultsOneAndZero) {
  const ColorTransform identity;
  EXPECT_TRUE(identity.isIdentity());
  const ColorTransform given(0.1, 0.2, 0.3, 0.4);
  EXPECT_EQ(given, ColorTransform(0.1, 0.2, 0.3, 0.4, 0, 0, 0, 0));
  const ColorTransform all(1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(all.redMultiplier, 1);
  EXPECT_EQ(all.greenMultiplier, 2);
  EXPECT_EQ(all.blueMultiplier, 3);
  EXPECT_EQ(all.alphaMultiplier, 4);
  EXPECT_EQ(all.redOffset, 5);
  EXPECT_EQ(all.greenOffset, 6);
  EXPECT_EQ(all.blueOffset, 7);
  EXPECT_EQ(all.alphaOffset, 8);
}

// Colours are ARGB. Red 0x10 becomes 16*3+300 and clamps to 0xFF, green 0x20 minus 400 clamps to
// 0, and blue and alpha pass through unchanged.
TEST(ColorTransform, KeepsValuesUnclampedUntilAPixelIsWritten) {
  const ColorTransform bright(3, 1, 1, 1, 300, -400, 0, 0);
  EXPECT_EQ(bright.redOffset, 300);
  EXPECT_EQ(bright.greenOffset, -400);
  EXPECT_EQ(bright.apply(0x80102030), 0x80FF0030u);
}

TEST(ColorTransform, ConcatAppliesTheInnerTransformFirst) {
  ColorTransform parent(0.5, 1, 1, 0.5, 10, 0, 0, 0);
  const ColorTransform child(2, 1, 1, 1, 20, 0, 0, -100);
  parent.concat(child);
  // red: (x * 2 + 20) * 0.5 + 10; alpha: (x - 100) * 0.5
  EXPECT_EQ(parent, ColorTransform(1, 1, 1, 0.5, 20, 0, 0, -50));
  // red 64 and alpha 200: the child gives 148 and 100, the parent then 84 and 50
  EXPECT_EQ(parent.apply(0xC8400000), 0x32540000u);
}

// In the last case red goes to 128-300 and green to 128+300, which clamp to 0 and 255, while blue
// stays at 0x80.
TEST(ColorTransform, ApplyRoundsAndClampsEachChannel) {
  struct Case {
    ColorTransform transform;
    uint32_t in, out;
  };
  const Case cases[] = {
      {ColorTransform(), 0x12345678, 0x12345678},
      {ColorTransform(1, 1, 1, 0), 0xFFFFFFFF, 0x00FFFFFF},                // transparent
      {ColorTransform(0, 0, 0, 1, 255, 0, 0, 0), 0xFF00FF00, 0xFFFF0000},  // all red
      {ColorTransform(0.5, 0.5, 0.5, 1), 0xFF030303, 0xFF020202},          // 1.5 rounds to 2
      {ColorTransform(1, 1, 1, 1, -300, 300, 0, 0), 0xFF808080, 0xFF00FF80},
  };
  // On a failure the input colour is printed in hexadecimal.
  for (const Case& c : cases) EXPECT_EQ(c.transform.apply(c.in), c.out) << std::hex << c.in;
}
