// Any bytes given to the picture decoder give a picture or the 0 x 0 picture,
// and a picture that comes back is whole: every pixel can be read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/pixels/BitmapData.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const platform::Bytes bytes(data, data + size);
  const auto picture = platform::BitmapData::fromBytes(bytes);
  if (!picture) std::abort();
  if ((picture->width() == 0) != (picture->height() == 0)) std::abort();
  uint32_t sum = 0;
  for (int y = 0; y < picture->height(); ++y) {
    for (int x = 0; x < picture->width(); ++x) sum += picture->getPixel32(x, y);
  }
  return sum == 0xFFFFFFFF ? 0 : 0;
}
