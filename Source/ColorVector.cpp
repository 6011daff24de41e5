/*
 * Builds colour vectors and converts them to and from the platform's colour transform, reading any
 * entry past the end as 0.
 */
#include "ColorVector.hpp"

ColorVector ColorVector::identity() { return {1, 1, 1, 1, 0, 0, 0, 0}; }

ColorVector ColorVector::transparent() { return {1, 1, 1, 0, 0, 0, 0, 0}; }

// A negative k also gives 0, so no index reads outside entries.
double ColorVector::at(int k) const { return k >= 0 && k < static_cast<int>(entries.size()) ? entries[k] : 0.0; }

platform::ColorTransform ColorVector::toColorTransform() const {
  return platform::ColorTransform(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
}

ColorVector ColorVector::of(const platform::ColorTransform& c) {
  return {c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier,
          c.redOffset,     c.greenOffset,     c.blueOffset,     c.alphaOffset};
}
