// The rectangles a window uploads: exactly the changed pixels' rows, as wide
// as the changes reach in each run of changed rows.
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/FrameDifference.hpp"

using platform::changedAreas;
using platform::PixelArea;

namespace {

constexpr int width = 10, height = 8;

struct Pixels {
  // Opaque black everywhere, and before starts as a copy, so nothing differs until change is
  // called.
  std::vector<uint32_t> now = std::vector<uint32_t>(width * height, 0xFF000000);
  std::vector<uint32_t> before = now;
  std::vector<PixelArea> areas(size_t maxAreas = 32) const {
    // Both frames are packed, so each stride is width * 4 bytes.
    return changedAreas(reinterpret_cast<const uint8_t*>(now.data()), width * 4,
                        reinterpret_cast<const uint8_t*>(before.data()), width * 4, width, height, maxAreas);
  }
  // Flipping the lowest bit alters any value, but flipping the same pixel twice restores it.
  void change(int x, int y) { now[size_t(y) * width + x] ^= 1; }
};

struct Case {
  const char* what;
  std::vector<std::pair<int, int>> changed;
  std::vector<PixelArea> areas;
  size_t maxAreas = 32;
};

}  // namespace

TEST(FrameDifference, GivesTheChangedRowsAsWideAsTheirChanges) {
  // PixelArea reads as x, y, width, height: in "one run of rows", changes at x 2, 7 and 5 over
  // rows 1 to 3 give {2, 1, 6, 3}, since 2 through 7 is 6 wide.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"one pixel", {{3, 4}}, {{3, 4, 1, 1}}},
      {"the corners", {{0, 0}, {9, 7}}, {{0, 0, 1, 1}, {9, 7, 1, 1}}},
      {"one run of rows", {{2, 1}, {7, 2}, {5, 3}}, {{2, 1, 6, 3}}},
      {"two runs", {{1, 0}, {1, 1}, {8, 5}}, {{1, 0, 1, 2}, {8, 5, 1, 1}}},
      {"a whole row", {{0, 6}, {9, 6}}, {{0, 6, 10, 1}}},
      {"too many runs joined", {{1, 0}, {8, 2}, {4, 4}}, {{1, 0, 8, 5}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pixels pixels;
    for (const auto& [x, y] : c.changed) pixels.change(x, y);
    EXPECT_EQ(pixels.areas(c.maxAreas), c.areas);
  }
}

TEST(FrameDifference, ReadsEachFrameWithItsOwnStride) {
  // The window's rows are longer than the frame's.
  const int wideStride = width + 6;
  // Each row of before is 16 pixels, but only the first 10 of each row are compared.
  std::vector<uint32_t> now(width * height, 7), before(size_t(wideStride) * height, 7);
  now[size_t(5) * width + 2] = 8;
  before[size_t(1) * wideStride + width + 2] = 9;  // beyond the frame: not compared
  const auto areas = changedAreas(reinterpret_cast<const uint8_t*>(now.data()), width * 4,
                                  reinterpret_cast<const uint8_t*>(before.data()), wideStride * 4, width, height);
  // The 9 lies at column 12 of row 1, outside the 10 compared columns, so only the change at (2,
  // 5) is reported.
  EXPECT_EQ(areas, (std::vector<PixelArea>{{2, 5, 1, 1}}));
}
