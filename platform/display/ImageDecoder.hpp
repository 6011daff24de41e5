#pragma once
// PNG and JPEG decoding into premultiplied ARGB32, for BitmapData::fromBytes.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Bytes.hpp"

namespace platform {

struct DecodedImage {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  std::vector<uint32_t> pixels;  // premultiplied ARGB32, width * height
};

// Nothing when the bytes are no complete PNG or JPEG picture of an
// acceptable size.
std::optional<DecodedImage> decodeImage(const Bytes& bytes, int maxSide, long long maxPixels);

// A PNG file of premultiplied ARGB32 rows.
Bytes encodePngImage(const uint32_t* pixels, int width, int height, int strideInPixels);

}  // namespace platform
