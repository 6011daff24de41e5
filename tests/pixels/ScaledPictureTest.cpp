// Pictures drawn scaled and sampled nearest-neighbour: our own loop must give
// the very pixels that cairo and pixman give (drawn with the shortcuts off),
// at odd sizes, at scales up and down, faded, in a layer, clipped, opaque
// or with clear and half-clear parts, over a background that shows through.
// Smoothed ones, kept once sampled and laid over later, must too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/pixels/Painting.hpp"
#include "platform/pixels/ScaledPictureCache.hpp"
#include "platform/display/Sprite.hpp"

using namespace platform;

namespace {

// Pixels that differ from their neighbours, so that a sample taken one
// pixel off shows; with `clear`, a band of clear and one of half-clear
// pixels, and a clear border that leaves only a part painted.
std::shared_ptr<BitmapData> pattern(int width, int height, bool clear, uint32_t seed) {
  auto picture = std::make_shared<BitmapData>(width, height, true, 0);
  uint32_t state = seed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      uint32_t alpha = 0xFF;
      if (clear) {
        if (x < 2 || y < 3 || x >= width - 2) continue;
        if (y % 5 == 1) alpha = (state >> 24) | 1;
        if (y % 7 == 2) continue;
      }
      picture->setPixel32(x, y, (alpha << 24) | ((state >> 8) & 0xFFFFFF));
    }
  }
  return picture;
}

struct ScaledCase {
  const char* name;
  int width, height;  // the picture
  double scaleX, scaleY, x, y;
  bool clear = false;     // the picture has clear and half-clear parts
  double alpha = 1;       // faded
  bool layer = false;     // drawn inside a layer (a group with an offset)
  bool clipped = false;   // the drawing is clipped to a rectangle
  bool smoothed = false;  // sampled between pixels, drawn again and again
};

std::vector<uint8_t> drawn(const ScaledCase& c) {
  Sprite root;
  root.addChild(std::make_shared<Bitmap>(pattern(97, 83, false, 7)));  // what shows through
  auto holder = std::make_shared<Sprite>();
  holder->transform().setMatrix(Matrix(c.scaleX, 0, 0, c.scaleY, c.x, c.y));
  if (c.layer) {
    holder->setBlendMode(BlendMode::LAYER);
    holder->setAlpha(0.75);
  }
  auto bitmap = std::make_shared<Bitmap>(pattern(c.width, c.height, c.clear, 99));
  bitmap->setAlpha(c.alpha);
  bitmap->setSmoothing(c.smoothed);
  holder->addChild(bitmap);
  root.addChild(holder);
  // A smoothed picture drawn the same way again is laid over from what its
  // earlier drawing kept, once the memory for it was made ahead (waited for
  // here after the second drawing): every drawing must be the same.
  std::vector<uint8_t> pixels;
  for (int drawing = 0; drawing < (c.smoothed ? 4 : 1); ++drawing) {
    if (drawing == 2) ScaledPictureCache::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(30));
    BitmapData target(97, 83, true, 0);
    target.draw(root, std::nullopt, std::nullopt, BlendMode::NORMAL,
                c.clipped ? std::optional<Rectangle>(Rectangle(9, 7, 61, 40)) : std::nullopt);
    cairo_surface_flush(target.surface());
    const auto* data = cairo_image_surface_get_data(target.surface());
    const std::vector<uint8_t> these(data, data + size_t(cairo_image_surface_get_stride(target.surface())) * 83);
    if (drawing > 0 && these != pixels) return {};
    pixels = these;
  }
  return pixels;
}

TEST(ScaledPicture, SampledByHandAsByPixman) {
  const ScaledCase cases[] = {
      {"the window's scale, opaque", 35, 25, 1.8, 1.8, 12, 3},
      {"the window's scale, clear parts", 45, 35, 1.8, 1.8, 6, 0, true},
      {"the window's scale, faded", 35, 25, 1.8, 1.8, 12, 3, false, 0.5},
      {"faded by a tenth", 35, 25, 1.8, 1.8, 12, 3, false, 0.1},
      {"faded by nine tenths", 35, 25, 1.8, 1.8, 12, 3, true, 0.9},
      {"faded by a third", 45, 35, 1.8, 1.8, 6, 0, true, 1.0 / 3},
      {"half again", 34, 22, 1.5, 1.5, 5, 9, true},
      {"three times", 17, 13, 3, 3, 20, 11},
      {"twenty ninths", 63, 27, 20.0 / 9, 20.0 / 9, -30, 2, true, 0.7},
      {"a quarter more", 60, 40, 1.25, 1.25, 2, 4},
      {"shrunk to three fifths", 85, 65, 0.6, 0.6, 7, 1, true},
      {"halved: every centre on an edge", 80, 60, 0.5, 0.5, 10, 10},
      {"each way its own scale", 40, 20, 1.8, 1.35, 3, 20, true},
      {"hanging over the edges", 45, 35, 2.4, 2.4, -10, -7, true},
      {"edges between pixels", 37, 25, 1.8, 1.8, 12.4, 3},
      {"in a layer", 35, 25, 1.8, 1.8, 12, 3, true, 1, true},
      {"clipped", 45, 35, 1.8, 1.8, 6, 0, true, 0.6, false, true},
      {"clipped, in a layer", 35, 25, 1.8, 1.8, 12, 3, false, 1, true, true},
      {"smoothed at the window's scale", 45, 35, 1.8, 1.8, 6, 0, true, 1, false, false, true},
      {"smoothed, opaque", 35, 25, 1.8, 1.8, 12, 3, false, 1, false, false, true},
      {"smoothed and faded", 45, 35, 1.8, 1.8, 6, 0, true, 0.4, false, false, true},
      {"smoothed, hanging over the edges", 45, 35, 2.4, 2.4, -10, -7, true, 1, false, false, true},
      {"smoothed, clipped, in a layer", 45, 35, 1.8, 1.8, 6, 0, true, 0.7, true, true, true},
  };
  for (const auto& c : cases) {
    const auto fast = drawn(c);
    setDrawingShortcuts(false);
    const auto plain = drawn(c);
    setDrawingShortcuts(true);
    ASSERT_EQ(fast.size(), plain.size()) << c.name << " (an empty result: drawings differed)";
    size_t differing = 0, first = fast.size();
    for (size_t i = 0; i < fast.size(); ++i) {
      if (fast[i] != plain[i]) {
        ++differing;
        first = std::min(first, i);
      }
    }
    EXPECT_EQ(differing, 0u) << c.name << ": first at byte " << first;
  }
}

// The cache by itself, on a window-size target: what it draws, and when.
class ScaledPictureCacheTest : public ::testing::Test {
 protected:
  static constexpr int width = 90, height = 70;
  void TearDown() override {
    ScaledPictureCache::failWorkAhead(false);
    ScaledPictureCache::holdWorkAhead(false);
    ScaledPictureCache::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(30));
  }

  // The picture at 1.5 times its size, 5 pixels in, over a background;
  // whether the cache drew it (else it left the target as it was).
  bool drawWith(ScaledPictureCache& cache, BitmapData& target, const BitmapData& shown) {
    cairo_t* cairo = cairo_create(target.surface());
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1.5, 0, 0, 1.5, 5, 4);
    cairo_set_matrix(cairo, &m);
    const bool drew = cache.draw(cairo, shown, 0.6, nullptr);
    cairo_destroy(cairo);
    target.markChanged();
    return drew;
  }

  // The same drawing by cairo, as Bitmap draws a smoothed picture fading.
  std::vector<uint8_t> plainly(const BitmapData& shown) {
    BitmapData target(width, height, true, 0xFF203040);
    cairo_t* cairo = cairo_create(target.surface());
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1.5, 0, 0, 1.5, 5, 4);
    cairo_set_matrix(cairo, &m);
    cairo_set_source_surface(cairo, shown.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), bitmapFilter(true));
    cairo_rectangle(cairo, 0, 0, shown.width(), shown.height());
    cairo_clip(cairo);
    cairo_paint_with_alpha(cairo, 0.6);
    cairo_destroy(cairo);
    return pixelsOf(target);
  }

  static std::vector<uint8_t> pixelsOf(BitmapData& target) {
    cairo_surface_flush(target.surface());
    const auto* data = cairo_image_surface_get_data(target.surface());
    return std::vector<uint8_t>(data, data + size_t(cairo_image_surface_get_stride(target.surface())) * height);
  }
};

TEST_F(ScaledPictureCacheTest, LeavesThePictureToCairoUntilTheMemoryMadeAheadIsReady) {
  const auto shown = pattern(50, 40, true, 5);
  ScaledPictureCache cache;
  ScaledPictureCache::holdWorkAhead(true);
  for (int drawing = 0; drawing < 5; ++drawing) {
    BitmapData target(width, height, true, 0xFF203040);
    EXPECT_FALSE(drawWith(cache, target, *shown)) << "drawing " << drawing << ", before the memory is made";
  }
  ScaledPictureCache::holdWorkAhead(false);
  ASSERT_TRUE(ScaledPictureCache::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
  const auto expected = plainly(*shown);
  for (int drawing = 0; drawing < 2; ++drawing) {
    BitmapData target(width, height, true, 0xFF203040);
    EXPECT_TRUE(drawWith(cache, target, *shown)) << "drawing " << drawing << ", once it is ready";
    EXPECT_EQ(pixelsOf(target), expected) << "drawing " << drawing;
  }
}

// Once kept, the pixels are laid under a clip that cuts the picture too:
// inside the clip each pixel is that of the whole drawing, outside it the
// target stays as it was. Until then a cut drawing is left to cairo.
TEST_F(ScaledPictureCacheTest, KeptPixelsAreLaidUnderAClipThatCutsThePicture) {
  const auto shown = pattern(50, 40, true, 5);
  const Matrix placement(1.5, 0, 0, 1.5, 5, 4);
  ScaledPictureCache cache;
  const auto drawClipped = [&](BitmapData& target) {
    cairo_t* cairo = cairo_create(target.surface());
    cairo_rectangle(cairo, 20, 11, 17, 30);
    cairo_clip(cairo);
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1.5, 0, 0, 1.5, 5, 4);
    cairo_set_matrix(cairo, &m);
    const bool drew = cache.draw(cairo, *shown, 0.6, nullptr);
    cairo_destroy(cairo);
    target.markChanged();
    return drew;
  };
  BitmapData first(width, height, true, 0xFF203040);
  EXPECT_FALSE(drawWith(cache, first, *shown));
  BitmapData cut(width, height, true, 0xFF203040);
  EXPECT_FALSE(drawClipped(cut)) << "nothing is kept yet";
  EXPECT_FALSE(cache.holds(*shown, placement));
  for (int drawing = 0; drawing < 3; ++drawing) {
    BitmapData target(width, height, true, 0xFF203040);
    drawWith(cache, target, *shown);
    ASSERT_TRUE(ScaledPictureCache::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
  }
  EXPECT_TRUE(cache.holds(*shown, placement));
  EXPECT_FALSE(cache.holds(*shown, Matrix(1.5, 0, 0, 1.5, 6, 4)));
  BitmapData clipped(width, height, true, 0xFF203040);
  EXPECT_TRUE(drawClipped(clipped));
  const auto whole = plainly(*shown), laid = pixelsOf(clipped);
  const auto* wholePixels = reinterpret_cast<const uint32_t*>(whole.data());
  const auto* laidPixels = reinterpret_cast<const uint32_t*>(laid.data());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= 20 && x < 37 && y >= 11 && y < 41;
      const uint32_t expected = inside ? wholePixels[y * width + x] : 0xFF203040u;
      ASSERT_EQ(laidPixels[y * width + x], expected) << "at " << x << ", " << y;
    }
  }
  shown->setPixel32(3, 3, 0xFF00FF00);
  EXPECT_FALSE(cache.holds(*shown, placement)) << "the picture changed";
}

TEST_F(ScaledPictureCacheTest, MemoryThatCannotBeHadAheadLeavesThePictureToCairoUntilTheDrawingChanges) {
  const auto first = pattern(50, 40, true, 5), second = pattern(50, 40, false, 6);
  ScaledPictureCache cache;
  ScaledPictureCache::failWorkAhead(true);
  for (int drawing = 0; drawing < 4; ++drawing) {
    BitmapData target(width, height, true, 0xFF203040);
    EXPECT_FALSE(drawWith(cache, target, *first)) << "drawing " << drawing;
    ScaledPictureCache::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(30));
  }
  ScaledPictureCache::failWorkAhead(false);
  {
    BitmapData target(width, height, true, 0xFF203040);
    EXPECT_FALSE(drawWith(cache, target, *first)) << "not asked again for the same drawing";
  }
  // A new picture asks again, and gets it.
  for (int drawing = 0; drawing < 2; ++drawing) {
    BitmapData target(width, height, true, 0xFF203040);
    EXPECT_FALSE(drawWith(cache, target, *second)) << "drawing " << drawing << " of the new picture is cairo's";
  }
  ASSERT_TRUE(ScaledPictureCache::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
  BitmapData target(width, height, true, 0xFF203040);
  EXPECT_TRUE(drawWith(cache, target, *second));
  EXPECT_EQ(pixelsOf(target), plainly(*second));
}

TEST_F(ScaledPictureCacheTest, ACacheDroppedWhileItsMemoryIsMadeLeavesNothingBehind) {
  const auto shown = pattern(50, 40, true, 5);
  ScaledPictureCache::holdWorkAhead(true);
  {
    ScaledPictureCache cache;
    for (int drawing = 0; drawing < 2; ++drawing) {
      BitmapData target(width, height, true, 0xFF203040);
      drawWith(cache, target, *shown);
    }
  }
  ScaledPictureCache::holdWorkAhead(false);
  EXPECT_TRUE(ScaledPictureCache::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
}

}  // namespace
