#pragma once
// A colour of a colour effect: eight numbers in the order of a
// ColorTransform's constructor (red, green, blue and alpha multipliers, then
// red, green, blue and alpha offsets). An entry past the end counts as 0, the
// multipliers too, so a vector of three entries makes its target invisible;
// entries after the eighth are ignored. Nothing is clamped.

#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/geom/ColorTransform.hpp"

class ColorVector {
 public:
  static constexpr int size = 8;

  ColorVector() = default;
  ColorVector(std::initializer_list<double> entries) : entries(entries) {}
  explicit ColorVector(std::vector<double> entries) : entries(std::move(entries)) {}

  // 1, 1, 1, 1, 0, 0, 0, 0: the picture unchanged.
  static ColorVector identity();
  // 1, 1, 1, 0, 0, 0, 0, 0: the picture fully transparent.
  static ColorVector transparent();

  // Entry k, or 0 when the vector is shorter.
  double at(int k) const;
  // The colour transform made of entries 0 to 7.
  platform::ColorTransform toColorTransform() const;
  // The eight values of a colour transform, in the same order.
  static ColorVector of(const platform::ColorTransform& colorTransform);

  bool operator==(const ColorVector&) const = default;

  std::vector<double> entries;
};

// The colours an effect walks through, shared with whoever made the list.
using ColorList = std::vector<ColorVector>;
using ColorListPtr = std::shared_ptr<ColorList>;
