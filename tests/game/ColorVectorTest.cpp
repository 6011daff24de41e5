// The colour of a colour effect as a colour transform.
#include <gtest/gtest.h>

#include "ColorVector.hpp"

using platform::ColorTransform;

TEST(ColorVector, EntriesFollowTheColorTransformArgumentOrder) {
  const ColorVector colour{0.1, 0.2, 0.3, 0.4, 5, 6, 7, 8};
  EXPECT_EQ(colour.toColorTransform(), ColorTransform(0.1, 0.2, 0.3, 0.4, 5, 6, 7, 8));
  EXPECT_EQ(ColorVector::of(colour.toColorTransform()), colour);
}

TEST(ColorVector, MissingEntriesCountZeroAndExtraOnesAreIgnored) {
  // Three entries: the alpha multiplier is missing, so the target turns invisible.
  EXPECT_EQ(ColorVector({1, 1, 1}).toColorTransform(), ColorTransform(1, 1, 1, 0, 0, 0, 0, 0));
  EXPECT_EQ(ColorVector().toColorTransform(), ColorTransform(0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(ColorVector({1, 1, 1, 1, 0, 0, 0, 0, 99, 99}).toColorTransform(), ColorTransform());
}

TEST(ColorVector, ValuesAreNotClamped) {
  EXPECT_EQ(ColorVector({2, -1, 1, -0.1, 300, -300, 0, 0}).toColorTransform(),
            ColorTransform(2, -1, 1, -0.1, 300, -300, 0, 0));
}

TEST(ColorVector, TheTwoRecurringColours) {
  EXPECT_TRUE(ColorVector::identity().toColorTransform().isIdentity());
  EXPECT_EQ(ColorVector::transparent().toColorTransform(), ColorTransform(1, 1, 1, 0));
}
