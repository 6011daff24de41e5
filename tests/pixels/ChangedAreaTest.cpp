// A picture tells where its pixels changed since a stamp, so that the
// renderer draws again only there: fills, copies, single pixels and colour
// transforms say where they wrote, a clear only where the picture was
// painted, and a clear of pixels already clear changes nothing at all. Every
// pixel that changed must lie in the area it gives.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "platform/pixels/BitmapData.hpp"
#include "platform/display/Shape.hpp"
#include "tests/support/CaseNames.hpp"

using namespace platform;

namespace {

// One change to the test picture and what changedSince should answer: known says whether an area
// can be given at all, and area gives the rectangles in order.
struct ChangeCase {
  const char* what;
  std::function<void(BitmapData&)> change;
  bool known;
  std::vector<Rectangle> area;  // as given, when known
};

// Lets gtest name each parameter by its description in failure output.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.what; }

// Expected areas are cut to the picture and cover only what really changes: the fill at (35, -5),
// 10 x 8, keeps x 35 to 40 and y 0 to 3, giving (35, 0, 5, 3); clearing x 0 to 4 meets only the
// red place at (2, 3), giving (2, 3, 2, 4); a clear over clear pixels gives no rectangle.
const ChangeCase changeCases[] = {
    {"a fill", [](BitmapData& p) { p.fillRect(Rectangle(10, 10, 4, 4), 0xFF0000FF); }, true, {{10, 10, 4, 4}}},
    {"a fill cut to the picture",
     [](BitmapData& p) { p.fillRect(Rectangle(35, -5, 10, 8), 0x80FFFFFF); },
     true,
     {{35, 0, 5, 3}}},
    {"a clear of the whole picture",
     [](BitmapData& p) { p.fillRect(p.rect(), 0); },
     true,
     {{2, 3, 5, 4}, {20, 10, 6, 6}}},
    {"a clear over part of a painted place",
     [](BitmapData& p) { p.fillRect(Rectangle(0, 0, 4, 30), 0); },
     true,
     {{2, 3, 2, 4}}},
    {"a clear over clear pixels", [](BitmapData& p) { p.fillRect(Rectangle(30, 0, 10, 8), 0); }, true, {}},
    {"copied pixels",
     [](BitmapData& p) {
       // An opaque 3 x 3 source copied to (1, 1), so the area is exactly that 3 x 3 square.
       BitmapData from(3, 3, false, 0xFF00FF00);
       p.copyPixels(from, from.rect(), Point(1, 1));
     },
     true,
     {{1, 1, 3, 3}}},
    {"a pixel", [](BitmapData& p) { p.setPixel32(5, 6, 0xFF123456); }, true, {{5, 6, 1, 1}}},
    {"a colour transform",
     [](BitmapData& p) { p.colorTransform(Rectangle(0, 0, 8, 8), ColorTransform(0.5, 1, 1, 1)); },
     true,
     {{0, 0, 8, 8}}},
    {"two changes",
     [](BitmapData& p) {
       // The two writes come back as separate rectangles in the order they were made, not merged
       // into one bounding box.
       p.fillRect(Rectangle(30, 20, 2, 2), 0xFFFFFFFF);
       p.setPixel32(0, 29, 0xFF000000);
     },
     true,
     {{30, 20, 2, 2}, {0, 29, 1, 1}}},
    {"a drawing into it",
     [](BitmapData& p) {
       // A vector drawing gives no known area, so changedSince answers false.
       Shape shape;
       shape.graphics().beginFill(0xFF0000);
       shape.graphics().drawRect(4, 4, 3, 3);
       p.draw(shape);
     },
     false,
     {}},
    {"a change marked by hand", [](BitmapData& p) { p.markChanged(); }, false, {}},
};

class ChangedArea : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedArea, HoldsEveryPixelThatChanged) {
  const ChangeCase& c = GetParam();
  // A transparent 40 x 30 picture with an opaque red place at (2, 3) and a half-transparent green
  // one at (20, 10); the stamp is taken after both fills, so neither counts as part of any case's
  // change.
  BitmapData picture(40, 30, true, 0);
  picture.fillRect(Rectangle(2, 3, 5, 4), 0xFFFF0000);
  picture.fillRect(Rectangle(20, 10, 6, 6), 0x8000FF00);
  const uint64_t stamp = picture.changeStamp();
  std::vector<uint32_t> before;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) before.push_back(picture.getPixel32(x, y));
  c.change(picture);
  std::vector<Rectangle> area;
  // The return value says whether the area is known; cases with an unknown area stop here.
  ASSERT_EQ(picture.changedSince(stamp, area), c.known);
  if (!c.known) return;
  ASSERT_EQ(area.size(), c.area.size());
  for (size_t i = 0; i < area.size(); ++i) EXPECT_EQ(area[i], c.area[i]) << "rectangle " << i;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (picture.getPixel32(x, y) == before[size_t(y) * 40 + x]) continue;
      bool inside = false;
      // Pixels are tested at their centres, so a rectangle holds pixel x exactly when x lies from
      // its left edge up to, but not including, its right edge.
      for (const Rectangle& r : area) inside = inside || r.contains(x + 0.5, y + 0.5);
      EXPECT_TRUE(inside) << "(" << x << ", " << y << ") changed outside the area";
    }
  }
  // Asked again at the stamp it has now: nothing more.
  area.clear();
  // At the current stamp, the answer is known and the area is empty.
  EXPECT_TRUE(picture.changedSince(picture.changeStamp(), area));
  EXPECT_TRUE(area.empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedArea, testing::ValuesIn(changeCases),
                         [](const auto& info) { return casenames::fromWords(info.param.what); });

TEST(ChangedArea, AClearOfClearPixelsIsNoChange) {
  BitmapData picture(20, 20, true, 0);
  // A fill that writes nothing must leave the stamp, the version and the global DisplayChanges
  // count as they were, so nothing is drawn again.
  const uint64_t stamp = picture.changeStamp(), version = picture.version();
  const uint64_t changes = DisplayChanges::count();
  picture.fillRect(picture.rect(), 0);
  EXPECT_EQ(picture.changeStamp(), stamp);
  EXPECT_EQ(picture.version(), version);
  EXPECT_EQ(DisplayChanges::count(), changes);
}

TEST(ChangedArea, IsNotKnownFromTooManyChangesAgo) {
  BitmapData picture(100, 100, true, 0);
  std::vector<uint64_t> stamps;
  // stamps[i] is taken just before the write at (i, i).
  for (int i = 0; i < 100; ++i) {
    stamps.push_back(picture.changeStamp());
    picture.setPixel32(i, i, 0xFFFFFFFF);
  }
  std::vector<Rectangle> area;
  EXPECT_FALSE(picture.changedSince(stamps.front(), area));
  // From stamps[95], the writes at 95 through 99 are still held, one rectangle each, the first at
  // (95, 95); from stamps[0], all hundred are too many to give.
  EXPECT_TRUE(picture.changedSince(stamps[95], area));
  ASSERT_EQ(area.size(), 5u);
  EXPECT_EQ(area.front(), Rectangle(95, 95, 1, 1));
  // A stamp the picture never had is not known either.
  area.clear();
  EXPECT_FALSE(picture.changedSince(BitmapData(1, 1).changeStamp(), area));
}

}  // namespace
