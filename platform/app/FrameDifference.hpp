#pragma once
// Where a new frame differs from the one a window shows: the rectangles to
// upload, so that a frame in which only a few things moved sends only those.
// Both frames are 32-bit pixels, compared exactly.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct PixelArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelArea&) const = default;
};

// Each run of changed rows gives one area, as wide as the changes in those
// rows reach; more than `maxAreas` runs are joined into the one area that
// holds them all. Strides are in bytes. Nothing changed: no area.
std::vector<PixelArea> changedAreas(const uint8_t* now, size_t nowStride, const uint8_t* before, size_t beforeStride,
                                    int width, int height, size_t maxAreas = 32);

}  // namespace platform
