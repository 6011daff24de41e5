// A picture knows where it is painted: fills, copies and single pixels keep
// that area as they write, other changes have it found again from the
// pixels. Clearing wipes only the painted area and drawing lays only it over
// the target, so each case is run with those shortcuts on and off and must
// give the same bytes, and no pixel outside the area may be anything but 0.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/pixels/Painting.hpp"
#include "platform/display/Sprite.hpp"

using namespace platform;

namespace {

// Flushes Cairo before its memory is read. Rows are copied one by one because the stride may
// exceed width * 4, so the result is width * height words with no padding.
std::vector<uint32_t> pixelsOf(const BitmapData& picture) {
  cairo_surface_flush(picture.surface());
  std::vector<uint32_t> pixels;
  const auto* data = cairo_image_surface_get_data(picture.surface());
  const int stride = cairo_image_surface_get_stride(picture.surface());
  for (int y = 0; y < picture.height(); ++y) {
    // size_t(y) before the multiply keeps the offset out of int arithmetic.
    const auto* line = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    pixels.insert(pixels.end(), line, line + picture.width());
  }
  return pixels;
}

// The pixels outside the painted area that are not 0.
int strayPixels(const BitmapData& picture) {
  const cairo_region_t* area = picture.paintedArea();
  const auto pixels = pixelsOf(picture);
  int stray = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      // The invariant every case must keep: a non-zero pixel always lies inside the painted area.
      if (pixels[size_t(y) * picture.width() + x] != 0 && !cairo_region_contains_point(area, x, y)) ++stray;
    }
  }
  return stray;
}

// Counts the rectangles in the area; for example, two separate fills give 2.
int rectanglesOf(const BitmapData& picture) { return cairo_region_num_rectangles(picture.paintedArea()); }

// Turns the clear and draw shortcuts off for its scope and back on when it ends, so the tests that
// follow run with them on.
struct ShortcutsOff {
  ShortcutsOff() { setDrawingShortcuts(false); }
  ~ShortcutsOff() { setDrawingShortcuts(true); }
};

// A 6 x 9 transparent picture of one colour, used as a copy source.
std::shared_ptr<BitmapData> drop(uint32_t argb) { return std::make_shared<BitmapData>(6, 9, true, argb); }

struct EditCase {
  std::string name;
  std::function<void(BitmapData&)> edit;
  // Lets gtest print a case by its name.
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

// 40 x 30, transparent, starting clear.
const std::vector<EditCase> editCases = {
    {"fills then a full clear",
     [](BitmapData& p) {
       p.fillRect(Rectangle(3, 4, 5, 6), 0xFF112233);
       p.fillRect(Rectangle(30, 20, 8, 8), 0x80FFFFFF);
       // A fill of 0 over the whole picture must leave the area empty, even though the shortcut
       // clears only what was painted.
       p.fillRect(p.rect(), 0);
     }},
    {"a clear of part of a fill",
     [](BitmapData& p) {
       p.fillRect(Rectangle(2, 2, 20, 20), 0xFF445566);
       // The clear runs past the right edge, x from 10 to 49 on a 40-wide picture. It leaves 2..9
       // by 2..21 and 10..21 by 12..21 painted.
       p.fillRect(Rectangle(10, 0, 40, 12), 0);
     }},
    {"a clear then a new fill",
     [](BitmapData& p) {
       p.fillRect(Rectangle(0, 0, 40, 30), 0xFF000000);
       p.fillRect(p.rect(), 0);
       // The fill runs off the bottom right corner, so only 35..39 by 25..29 is painted.
       p.fillRect(Rectangle(35, 25, 10, 10), 0xFFABCDEF);
     }},
    {"merged copies with an alpha source, cleared every tick",
     [](BitmapData& p) {
       const auto picture = drop(0xC0FFFFFF);
       for (int tick = 0; tick < 4; ++tick) {
         p.fillRect(p.rect(), 0);
         for (int i = 0; i < 5; ++i) {
           // Positions start as low as -3 and -4, so some copies are cut by the left and top
           // edges.
           p.copyPixels(*picture, picture->rect(), Point(i * 9 - 3 + tick, tick * 7 - 4 + i), picture.get(),
                        Point(1, 1), true);
         }
       }
     }},
    {"single pixels set and unset",
     [](BitmapData& p) {
       p.setPixel32(0, 0, 0xFF0000FF);
       // (39, 29) is the last pixel, so the area must reach the far corner.
       p.setPixel32(39, 29, 0x40FF0000);
       // Setting a pixel back to 0 must not leave a non-zero pixel outside the area.
       p.setPixel32(0, 0, 0);
       p.fillRect(Rectangle(0, 0, 20, 30), 0);
     }},
    {"a drawing, found from its pixels, then cleared in part",
     [](BitmapData& p) {
       auto picture = std::make_shared<BitmapData>(40, 30, true, 0);
       picture->fillRect(Rectangle(5, 5, 3, 3), 0xFF00FF00);
       // The translation puts the 3 x 3 square at 15..17 by 12..14. The clear below x = 16 removes
       // its first column and leaves 16..17.
       p.draw(*picture, Matrix(1, 0, 0, 1, 10, 7));
       p.fillRect(Rectangle(0, 0, 16, 30), 0);
     }},
    {"a colour transform that colours clear pixels, then a clear",
     [](BitmapData& p) {
       p.fillRect(Rectangle(1, 1, 2, 2), 0xFF808080);
       // An alpha offset of 128 makes the clear pixels of 10..19 by 10..19 partly opaque, painting
       // them although nothing was filled there.
       p.colorTransform(Rectangle(10, 10, 10, 10), ColorTransform(1, 1, 1, 1, 0, 0, 0, 128));
       p.fillRect(Rectangle(0, 0, 40, 15), 0);
     }},
    {"a colour transform that keeps clear pixels clear",
     [](BitmapData& p) {
       p.fillRect(Rectangle(4, 4, 8, 8), 0xFF808080);
       // Alpha multiplier 0.5 with no alpha offset leaves alpha 0 at 0, so clear pixels stay
       // clear.
       p.colorTransform(p.rect(), ColorTransform(0.5, 1, 1, 0.5, 10, 0, 0, 0));
       p.fillRect(Rectangle(0, 0, 8, 30), 0);
     }},
    {"a copy within the picture itself",
     [](BitmapData& p) {
       p.fillRect(Rectangle(0, 0, 4, 4), 0xFF102030);
       // Source and target lie in the same picture. The 4 x 4 fill lands at 20..23 by 15..18
       // before its source corner is cleared.
       p.copyPixels(p, Rectangle(0, 0, 10, 10), Point(20, 15));
       p.fillRect(Rectangle(0, 0, 10, 10), 0);
     }},
    {"more painted places than are kept one by one",
     [](BitmapData& p) {
       // Positions repeat as i grows, and every colour has alpha 255, so no set pixel is 0.
       for (int i = 0; i < 120; ++i) p.setPixel32((i * 7) % 40, (i * 11) % 30, 0xFF000000u | uint32_t(i));
       p.fillRect(Rectangle(0, 0, 40, 10), 0);
     }},
};

class PaintedAreaEdits : public testing::TestWithParam<EditCase> {};

// Edits with shortcuts on and checks that the picture and its clone have nothing outside the area.
// It then repeats the edit with shortcuts off and requires the same bytes.
TEST_P(PaintedAreaEdits, GiveTheSamePixelsWithAndWithoutShortcutsAndNothingOutsideTheArea) {
  BitmapData fast(40, 30, true, 0);
  GetParam().edit(fast);
  EXPECT_EQ(strayPixels(fast), 0);
  // The clone must carry an area that still covers its pixels, as well as the pixels themselves.
  const auto copy = fast.clone();
  EXPECT_EQ(strayPixels(*copy), 0);
  EXPECT_EQ(pixelsOf(*copy), pixelsOf(fast));

  // Constructed only after fast is finished, so only plain is edited with shortcuts off.
  ShortcutsOff off;
  BitmapData plain(40, 30, true, 0);
  GetParam().edit(plain);
  EXPECT_EQ(pixelsOf(fast), pixelsOf(plain));
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintedAreaEdits, testing::ValuesIn(editCases), [](const auto& info) {
  std::string name;
  // Parameter names may hold only letters, digits and underscores, so every other character
  // becomes '_'. The cast keeps std::isalnum defined for negative chars.
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

TEST(PaintedArea, IsKeptByFillsAndCopiesAndEmptiedByAFullClear) {
  BitmapData picture(100, 80, true, 0);
  EXPECT_TRUE(cairo_region_is_empty(picture.paintedArea()));
  picture.fillRect(Rectangle(10, 10, 5, 5), 0xFFFFFFFF);
  const auto source = drop(0xFF00FF00);
  // The 6 x 9 copy at (50, 60) covers 50..55 by 60..68, so (55, 68) is its last pixel and (40, 40)
  // lies between the two places.
  picture.copyPixels(*source, source->rect(), Point(50, 60), nullptr, {}, true);
  // The two places do not touch, so the area holds them as two rectangles.
  EXPECT_EQ(rectanglesOf(picture), 2);
  EXPECT_TRUE(cairo_region_contains_point(picture.paintedArea(), 12, 12));
  EXPECT_TRUE(cairo_region_contains_point(picture.paintedArea(), 55, 68));
  EXPECT_FALSE(cairo_region_contains_point(picture.paintedArea(), 40, 40));
  picture.fillRect(picture.rect(), 0);
  EXPECT_TRUE(cairo_region_is_empty(picture.paintedArea()));
}

TEST(PaintedArea, OfAPictureDrawnIntoIsFoundFromItsPixels) {
  BitmapData picture(64, 48, true, 0);
  auto spot = std::make_shared<BitmapData>(3, 2, true, 0xFF0000FF);
  // The 3 x 2 spot lands at 40..42 by 33..34; (42, 34) is its far corner.
  picture.draw(*spot, Matrix(1, 0, 0, 1, 40, 33));
  const cairo_region_t* area = picture.paintedArea();
  EXPECT_TRUE(cairo_region_contains_point(area, 40, 33));
  EXPECT_TRUE(cairo_region_contains_point(area, 42, 34));
  EXPECT_FALSE(cairo_region_contains_point(area, 10, 10));
  EXPECT_FALSE(cairo_region_contains_point(area, 20, 40));
  EXPECT_EQ(strayPixels(picture), 0);
  cairo_rectangle_int_t box;
  // An opaque picture is painted everywhere.
  BitmapData opaque(20, 10, false, 0xFF000000);
  // With no transparency, the whole 20 x 10 is one rectangle.
  ASSERT_EQ(rectanglesOf(opaque), 1);
  cairo_region_get_extents(opaque.paintedArea(), &box);
  EXPECT_EQ(box.width, 20);
  EXPECT_EQ(box.height, 10);
}

// A mostly clear picture with a few painted places, drawn over a patterned
// background under each matrix and colour transform.
struct DrawCase {
  std::string name;
  Matrix matrix;
  ColorTransform colorTransform;
  // Passed to the Bitmap; only one case turns it on.
  bool smoothing = false;
  friend void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }
};

const std::vector<DrawCase> drawCases = {
    {"plain", Matrix(), ColorTransform()},
    {"moved by whole pixels", Matrix(1, 0, 0, 1, 13, -4), ColorTransform()},
    {"moved by half a pixel", Matrix(1, 0, 0, 1, 7.5, 3.25), ColorTransform()},
    {"faded", Matrix(1, 0, 0, 1, 3, 2), ColorTransform(1, 1, 1, 0.45, 0, 0, 0, 0)},
    {"tinted", Matrix(1, 0, 0, 1, 3, 2), ColorTransform(1, 0.95, 0.88, 1, 14, 6, 0, 0)},
    {"tinted and faded", Matrix(), ColorTransform(0.5, 1, 0.2, 0.7, -20, 40, 0, -10)},
    {"scaled as a 1920 x 1080 window scales the stage", Matrix(1.8, 0, 0, 1.8, 240, 0), ColorTransform()},
    {"scaled and tinted", Matrix(1.8, 0, 0, 1.8, 240.4, 0.6), ColorTransform(1, 0.95, 0.88, 1, 14, 6, 0, 0)},
    {"scaled down", Matrix(0.55, 0, 0, 0.55, 2, 1), ColorTransform()},
    {"scaled and smoothed", Matrix(1.8, 0, 0, 1.8, 1, 1), ColorTransform(), true},
    {"turned", Matrix(0.8, 0.6, -0.6, 0.8, 60, 5), ColorTransform()},
    {"with an alpha offset that colours clear pixels", Matrix(), ColorTransform(1, 1, 1, 1, 0, 0, 0, 60)},
};

class PaintedAreaDrawing : public testing::TestWithParam<DrawCase> {};

std::vector<uint32_t> drawScene(const DrawCase& c) {
  // 160 x 120 and mostly clear, with five copies along a diagonal and a half-transparent strip at
  // the top right corner.
  auto picture = std::make_shared<BitmapData>(160, 120, true, 0);
  const auto source = drop(0xC0FFEEDD);
  for (int i = 0; i < 5; ++i) {
    picture->copyPixels(*source, source->rect(), Point(i * 31 + 2, i * 23 + 1), source.get(), Point(1, 1), true);
  }
  picture->fillRect(Rectangle(150, 0, 10, 4), 0x80204080);
  BitmapData target(320, 240, true, 0xFF000000);
  // Black with a stripe on every third row, so any difference in what the drawing lays over shows
  // up in the bytes.
  for (int y = 0; y < 240; y += 3) target.fillRect(Rectangle(0, y, 320, 1), 0xFF336699);
  Sprite holder;
  auto bitmap = std::make_shared<Bitmap>(picture, PixelSnapping::AUTO, c.smoothing);
  bitmap->setColorTransform(c.colorTransform);
  // The display object's alpha is set to the tint's alpha multiplier for every drawing.
  bitmap->setAlpha(c.colorTransform.alphaMultiplier);
  holder.addChild(bitmap);
  target.draw(holder, c.matrix);
  // Drawn again after a change, so that a transformed copy kept from the
  // first drawing must be brought up to date.
  picture->fillRect(picture->rect(), 0);
  // A new single copy replaces the five, after a full clear.
  picture->copyPixels(*source, source->rect(), Point(77, 50), source.get(), Point(1, 1), true);
  // Drawn one pixel right and 100 down from the first drawing.
  target.draw(holder, Matrix(c.matrix.a, c.matrix.b, c.matrix.c, c.matrix.d, c.matrix.tx + 1, c.matrix.ty + 100));
  // And under transforms that change at every drawing, as in a fade.
  for (double step : {0.8, 0.5, 0.2}) {
    ColorTransform fading = c.colorTransform;
    fading.alphaMultiplier *= step;
    fading.redOffset += 30 * step;
    bitmap->setColorTransform(fading);
    bitmap->setAlpha(fading.alphaMultiplier);
    // Steps of 0.8, 0.5 and 0.2 scale alpha and add 24, 15 and 6 to red, and move the drawing 32,
    // 20 and 8 pixels right.
    target.draw(holder, Matrix(c.matrix.a, c.matrix.b, c.matrix.c, c.matrix.d, c.matrix.tx + 40 * step, c.matrix.ty));
  }
  return pixelsOf(target);
}

TEST_P(PaintedAreaDrawing, LaysTheSameBytesOverTheTargetAsTheWholePicture) {
  const auto fast = drawScene(GetParam());
  // Any byte that differs between the shortcut run and the plain run fails the case.
  ShortcutsOff off;
  EXPECT_EQ(fast, drawScene(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintedAreaDrawing, testing::ValuesIn(drawCases), [](const auto& info) {
  std::string name;
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

}  // namespace

namespace {

// The cross-fade: an opaque picture under a tint whose alpha falls at every
// drawing, over another picture, at the stage's size and scaled.
std::vector<uint32_t> crossFade(const Matrix& matrix) {
  // back is opaque. front is opaque black with every third column coloured from x and y; at x =
  // 117, y = 89 it is 0xFFEAB240.
  auto back = std::make_shared<BitmapData>(120, 90, true, 0xFF203040);
  auto front = std::make_shared<BitmapData>(120, 90, true, 0xFF000000);
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 120; x += 3)
      front->setPixel32(x, y, 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 2) << 8 | 0x40);
  }
  Sprite holder;
  holder.addChild(std::make_shared<Bitmap>(back));
  auto fading = std::make_shared<Bitmap>(front);
  holder.addChild(fading);
  BitmapData target(240, 180, true, 0xFF000000);
  // Eleven drawings onto one target, with alpha falling from 1 to 0 in tenths, so the last front
  // is fully clear.
  for (int step = 0; step <= 10; ++step) {
    fading->setColorTransform(ColorTransform(1, 0.95, 0.88, 1 - step / 10.0, 14, 6, 0, 0));
    fading->setAlpha(1 - step / 10.0);
    target.draw(holder, matrix);
  }
  return pixelsOf(target);
}

TEST(PaintedArea, ACrossFadeGivesTheSameBytesWithAndWithoutShortcuts) {
  for (const Matrix& matrix : {Matrix(), Matrix(1, 0, 0, 1, 5, 7), Matrix(1.8, 0, 0, 1.8, 12, 0)}) {
    const auto fast = crossFade(matrix);
    ShortcutsOff off;
    // ShortcutsOff lives for one iteration, so each fast run starts with the shortcuts on again.
    // The message tells the matrices apart by scale and shift.
    EXPECT_EQ(fast, crossFade(matrix)) << matrix.a << " " << matrix.tx;
  }
}

}  // namespace
