#pragma once
// A filter laid on a display object's picture, as clip descriptions give them.
// The values keep the order and meaning of the description's lists.

#include <cstdint>
#include <vector>

namespace platform {

struct BitmapFilter {
  enum class Kind { Blur, ColorMatrix, DropShadow, Glow };
  Kind kind = Kind::Blur;
  double blurX = 4, blurY = 4;
  int quality = 1;
  std::vector<double> matrix;  // colour matrix: 20 values, rows red, green, blue, alpha
  double distance = 4, angle = 45;
  uint32_t color = 0;  // 0xRRGGBB
  double alpha = 1, strength = 1;
  bool inner = false, knockout = false, hideObject = false;
};

}  // namespace platform
