/*
 * Finds where two frames of 32-bit pixels differ, scanning rows from the top. Consecutive changed
 * rows form one run, widened to the leftmost and rightmost changed pixel of any of its rows. An
 * unchanged row or the bottom edge closes the run. More than maxAreas runs are replaced by the one
 * box bounding them all.
 */
#include "platform/app/FrameDifference.hpp"

#include <algorithm>
#include <cstring>

namespace platform {

std::vector<PixelArea> changedAreas(const uint8_t* now, size_t nowStride, const uint8_t* before, size_t beforeStride,
                                    int width, int height, size_t maxAreas) {
  std::vector<PixelArea> areas;
  if (width <= 0 || height <= 0) return areas;
  const size_t rowBytes = size_t(width) * 4;
  int runStart = -1, left = 0, right = 0;
  auto closeRun = [&](int end) {
    // Example: rows 3 and 4 changed in columns 2..4 and 1..3 and row 5 unchanged; closeRun(5) then
    // gives {1, 3, 4, 2}.
    if (runStart >= 0) areas.push_back({left, runStart, right - left + 1, end - runStart});
    runStart = -1;
  };
  for (int y = 0; y < height; ++y) {
    const auto* a = reinterpret_cast<const uint32_t*>(now + size_t(y) * nowStride);
    const auto* b = reinterpret_cast<const uint32_t*>(before + size_t(y) * beforeStride);
    if (std::memcmp(a, b, rowBytes) == 0) {
      closeRun(y);
      continue;
    }
    // The row differs somewhere within its first width pixels, so both scans stop on a changed
    // pixel; stride padding is never compared.
    int first = 0;
    while (a[first] == b[first]) ++first;
    int last = width - 1;
    while (a[last] == b[last]) --last;
    if (runStart < 0) {
      runStart = y;
      left = first;
      right = last;
    } else {
      left = std::min(left, first);
      right = std::max(right, last);
    }
  }
  closeRun(height);
  if (areas.size() > maxAreas) {
    // Runs are pushed top to bottom, so the first one already holds the smallest y.
    PixelArea all = areas.front();
    int allRight = all.x + all.width, allBottom = all.y + all.height;
    for (const PixelArea& area : areas) {
      all.x = std::min(all.x, area.x);
      allRight = std::max(allRight, area.x + area.width);
      allBottom = std::max(allBottom, area.y + area.height);
    }
    all.width = allRight - all.x;
    all.height = allBottom - all.y;
    areas.assign(1, all);
  }
  return areas;
}

}  // namespace platform
