/*
 * Combines colour transforms and applies one to a packed 32-bit colour, one 8-bit channel at a
 * time.
 */
#include "platform/geom/ColorTransform.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

void ColorTransform::concat(const ColorTransform& inner) {
  // Offsets are updated before the multipliers, since the inner offset must be scaled by this
  // transform's old multiplier. For example, an outer red of 0.5 and 10 over an inner red of 1 and
  // 20 gives 0.5 and 20.
  redOffset += inner.redOffset * redMultiplier;
  greenOffset += inner.greenOffset * greenMultiplier;
  blueOffset += inner.blueOffset * blueMultiplier;
  alphaOffset += inner.alphaOffset * alphaMultiplier;
  redMultiplier *= inner.redMultiplier;
  greenMultiplier *= inner.greenMultiplier;
  blueMultiplier *= inner.blueMultiplier;
  alphaMultiplier *= inner.alphaMultiplier;
}

namespace {
uint32_t channel(uint32_t value, double multiplier, double offset) {
  // Rounds, then clamps, so 200 * 1.5 + 0 = 300 becomes 255.
  const double result = std::round(value * multiplier + offset);
  return static_cast<uint32_t>(std::clamp(result, 0.0, 255.0));
}
}  // namespace

uint32_t ColorTransform::apply(uint32_t argb) const {
  const uint32_t a = channel(argb >> 24, alphaMultiplier, alphaOffset);
  const uint32_t r = channel((argb >> 16) & 0xFF, redMultiplier, redOffset);
  const uint32_t g = channel((argb >> 8) & 0xFF, greenMultiplier, greenOffset);
  const uint32_t b = channel(argb & 0xFF, blueMultiplier, blueOffset);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace platform
