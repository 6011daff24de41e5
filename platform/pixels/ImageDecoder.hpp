#pragma once
// PNG and JPEG decoding straight into the pixels of a picture, for
// BitmapData::fromBytes.
//
// Stored values are the picture: no gamma, chromaticity, ICC or sRGB chunk
// changes a colour, and 16-bit channels are scaled to 8 bits. What the
// libraries only warn about (a damaged text chunk, a colour profile that
// does not fit, stray bytes before a JPEG marker, a missing end marker) does
// not stop the decode; bytes that cannot be read, missing image data
// included, do.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/core/Bytes.hpp"

namespace platform {

// Where a decoded picture goes: rows of premultiplied ARGB32 words,
// `strideInPixels` apart.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int strideInPixels = 0;
};

// Gives the pixels for a picture of the size, once the decoder knows it.
// It may throw; the decode then ends with that error.
using PixelTargetMaker = std::function<PixelTarget(int width, int height)>;

// Decodes a PNG or a JPEG, told apart by their content, into the pixels
// `makeTarget` gives, every pixel written once. False, after perhaps
// writing part of them, when the bytes hold no whole picture of an
// acceptable size.
bool decodeImage(const Bytes& bytes, int maxSide, long long maxPixels, const PixelTargetMaker& makeTarget);

struct ImageSize {
  long long width = 0;
  long long height = 0;
};

// The size a PNG's or a JPEG's header gives, read without decoding a pixel;
// none when the bytes hold neither or their header cannot be read.
std::optional<ImageSize> readImageSize(const Bytes& bytes);

// A PNG file of premultiplied ARGB32 rows.
Bytes encodePngImage(const uint32_t* pixels, int width, int height, int strideInPixels);

}  // namespace platform
