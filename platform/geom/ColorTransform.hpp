#pragma once
// Colour change applied to a display object: each channel becomes
// channel * multiplier + offset. Values are kept unclamped; pixels are clamped
// to 0..255 only when written.

#include <cstdint>

namespace platform {

struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

  ColorTransform() = default;
  ColorTransform(double redMultiplier, double greenMultiplier, double blueMultiplier, double alphaMultiplier,
                 double redOffset = 0, double greenOffset = 0, double blueOffset = 0, double alphaOffset = 0)
      : redMultiplier(redMultiplier),
        greenMultiplier(greenMultiplier),
        blueMultiplier(blueMultiplier),
        alphaMultiplier(alphaMultiplier),
        redOffset(redOffset),
        greenOffset(greenOffset),
        blueOffset(blueOffset),
        alphaOffset(alphaOffset) {}

  // Becomes `inner` applied first, then this transform: the way a parent's
  // colour wraps its child's.
  void concat(const ColorTransform& inner);

  bool isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
  }

  // Applies to one unpremultiplied 0xAARRGGBB colour, clamping the result.
  uint32_t apply(uint32_t argb) const;

  bool operator==(const ColorTransform&) const = default;
};

}  // namespace platform
