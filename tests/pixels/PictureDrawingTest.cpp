// A picture drawn by the pixel floor alone, without a display list: every
// path draw() may choose gives the pixels of the plain path, what a drawing
// says it covers it covers, what it says is exact under a whole-pixel clip
// is, and two pictures fading into each other are drawn in one pass as they
// are one after the other. And BitmapData::draw hands a source that draws
// itself what it was given.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/pixels/BitmapData.hpp"
#include "platform/pixels/DrawingSource.hpp"
#include "platform/pixels/Painting.hpp"
#include "platform/pixels/PictureDrawing.hpp"
#include "platform/pixels/ScaledPictureCache.hpp"
#include "tests/support/CaseNames.hpp"

using namespace platform;

namespace {

// Size of every background and target in these tests; each placement below keeps at least part of
// its picture inside it.
constexpr int targetWidth = 97, targetHeight = 83;

// Picture contents that picture() makes; the cover and fade cases pick a kind whose opacity
// decides the expected answer.
enum class Kind {
  opaque,      // every pixel opaque, each unlike its neighbours
  clearParts,  // clear and half-clear bands and a clear border
  corner,      // clear but for a square in one corner
  clear,       // nothing painted
};

// Starts from a transparent bitmap filled with 0, so `clear` needs no painting; `corner` paints a
// 7 x 6 square at the origin whose top byte (the alpha, as setPixel32 packs it below) is 0xC0,
// short of opaque.
std::shared_ptr<BitmapData> picture(Kind kind, int width, int height, uint32_t seed) {
  auto made = std::make_shared<BitmapData>(width, height, true, 0);
  if (kind == Kind::clear) return made;
  if (kind == Kind::corner) {
    made->fillRect(Rectangle(0, 0, 7, 6), 0xC0306090);
    return made;
  }
  // A linear congruential step per pixel; it advances before any `continue`, so the colour at (x,
  // y) depends only on seed and position, whatever the kind.
  uint32_t state = seed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      uint32_t alpha = 0xFF;
      if (kind == Kind::clearParts) {
        // In clearParts, columns 0-1, the last two columns and rows 0-2 stay clear. Rows with y %
        // 5 == 1 get an alpha from the state's top byte, ORed with 1 so it is never 0. Rows with y
        // % 7 == 2 stay clear, and that rule wins: y = 16 meets both and stays clear.
        if (x < 2 || y < 3 || x >= width - 2) continue;
        if (y % 5 == 1) alpha = (state >> 24) | 1;
        if (y % 7 == 2) continue;
      }
      // Alpha goes in the top byte and bits 8-31 of the state become the colour.
      made->setPixel32(x, y, (alpha << 24) | ((state >> 8) & 0xFFFFFF));
    }
  }
  return made;
}

// Flushes so pending cairo writes reach memory, then copies stride x height bytes, row padding
// included; compared vectors therefore come from targets of equal size.
std::vector<uint8_t> bytesOf(const BitmapData& target) {
  cairo_surface_flush(target.surface());
  const uint8_t* data = cairo_image_surface_get_data(target.surface());
  return {data, data + size_t(cairo_image_surface_get_stride(target.surface())) * target.height()};
}

// Draws onto a copy of the background, clipped to `clip` when there is one.
template <typename Body>
std::vector<uint8_t> drawnOver(const BitmapData& background, const std::optional<Rectangle>& clip, Body body) {
  // Works on a clone, so every drawing starts from identical pixels and the background stays as it
  // was for comparisons such as the one in the fade test.
  const auto target = background.clone();
  cairo_t* cairo = cairo_create(target->surface());
  if (clip) {
    cairo_rectangle(cairo, clip->x, clip->y, clip->width, clip->height);
    cairo_clip(cairo);
  }
  body(cairo);
  cairo_destroy(cairo);
  // Called once the cairo context is gone, before the bytes are read back.
  target->markChanged();
  return bytesOf(*target);
}

// Turns the drawing shortcuts off for one scope; the destructor sets them back to true, not to
// their earlier value, and it also runs when an ASSERT returns early.
struct ShortcutsOff {
  ShortcutsOff() { setDrawingShortcuts(false); }
  ~ShortcutsOff() { setDrawingShortcuts(true); }
};

// --- every path gives the plain path's pixels ---

struct PathCase {
  const char* what;
  Kind kind;
  int width, height;
  Matrix placement;
  ColorTransform colorTransform = {};
  bool smoothing = false;
  bool clipped = false;
};

// Fields left out take the struct's defaults: no colour transform, no smoothing, no clip.
const PathCase pathCases[] = {
    {"unscaled at whole pixels", Kind::opaque, 41, 33, Matrix(1, 0, 0, 1, 5, 4)},
    {"faded with clear parts", Kind::clearParts, 41, 33, Matrix(1, 0, 0, 1, 5, 4), ColorTransform(1, 1, 1, 0.5)},
    {"tinted with clear parts", Kind::clearParts, 41, 33, Matrix(1, 0, 0, 1, 9, 2),
     ColorTransform(0.5, 1, 0.8, 1, 20, 0, -10, 0)},
    {"tinted opaque", Kind::opaque, 41, 33, Matrix(1, 0, 0, 1, 9, 2), ColorTransform(0.5, 1, 0.8, 1, 20, 0, -10, 0)},
    {"scaled up onto whole pixels", Kind::clearParts, 23, 19, Matrix(3, 0, 0, 2, 4, 6), ColorTransform(1, 1, 1, 0.7)},
    {"scaled down", Kind::opaque, 61, 57, Matrix(0.75, 0, 0, 0.75, 3, 1)},
    {"mirrored opaque", Kind::opaque, 41, 33, Matrix(-1, 0, 0, 1, 60, 3)},
    {"turned", Kind::clearParts, 41, 33, Matrix(0.866, 0.5, -0.5, 0.866, 40, 3)},
    {"smoothed, scaled and faded", Kind::opaque, 60, 50, Matrix(1.5, 0, 0, 1.5, 0, 0), ColorTransform(1, 1, 1, 0.8),
     true},
    {"smoothed, scaled and clipped", Kind::clearParts, 60, 50, Matrix(1.5, 0, 0, 1.5, 0, 0), {}, true, true},
    {"smoothed at its own pixels", Kind::opaque, 41, 33, Matrix(1, 0, 0, 1, 4, 4), {}, true},
    {"painted in one corner", Kind::corner, 41, 33, Matrix(1, 0, 0, 1, 6, 5), ColorTransform(1, 1, 1, 0.6)},
    {"clear", Kind::clear, 41, 33, Matrix(1, 0, 0, 1, 6, 5)},
    {"with its clear pixels coloured", Kind::corner, 41, 33, Matrix(1, 0, 0, 1, 6, 5),
     ColorTransform(1, 1, 1, 1, 0, 30, 0, 40)},
    {"clipped at whole pixels", Kind::opaque, 41, 33, Matrix(1, 0, 0, 1, 5, 4), {}, false, true},
};

class PicturePaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(PicturePaths, GiveThePixelsOfThePlainPath) {
  const PathCase& c = GetParam();
  // The background and the picture use different seeds, so a misplaced or missing pixel shows
  // against what lies beneath.
  const auto background = picture(Kind::opaque, targetWidth, targetHeight, 7);
  const auto shown = picture(c.kind, c.width, c.height, 99);
  const PictureDrawing drawing{shown.get(), c.placement, c.colorTransform, c.smoothing};
  // The clip spans x 9-69 and y 7-46; a picture placed at (5, 4) spans x 5-45 and y 4-36, so the
  // clip cuts its left and top edges.
  const std::optional<Rectangle> clip = c.clipped ? std::optional<Rectangle>(Rectangle(9, 7, 61, 40)) : std::nullopt;
  std::vector<uint8_t> plain;
  {
    const ShortcutsOff off;
    std::shared_ptr<ScaledPictureCache> kept;
    plain = drawnOver(*background, clip, [&](cairo_t* cairo) { drawing.draw(cairo, kept); });
  }
  // A smoothed picture is drawn again and again: from what the first
  // drawings kept, once the memory for it is made (waited for here).
  std::shared_ptr<ScaledPictureCache> kept;
  // All four drawings share one `kept` and run with the shortcuts back on: drawings 0 and 1 come
  // before the wait, drawings 2 and 3 after it, and every one must equal `plain`.
  for (int drawn = 0; drawn < 4; ++drawn) {
    // The result of waitUntilIdle is ignored; if the 30-second limit passes, the later drawings
    // must still match.
    if (drawn == 2) ScaledPictureCache::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(30));
    EXPECT_EQ(drawnOver(*background, clip, [&](cairo_t* cairo) { drawing.draw(cairo, kept); }), plain)
        << "drawing " << drawn;
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, PicturePaths, ::testing::ValuesIn(pathCases), casenames::ByWhat());

// --- what a drawing covers ---

struct CoverCase {
  const char* what;
  Kind kind;
  Matrix placement;
  ColorTransform colorTransform;
  bool smoothing;
  Rectangle area;
  bool covers;
};

// The picture is 20 x 16.
const CoverCase coverCases[] = {
    {"opaque over the area", Kind::opaque, Matrix(1, 0, 0, 1, 3, 2), {}, false, Rectangle(3, 2, 20, 16), true},
    {"opaque and brightened", Kind::opaque, Matrix(1, 0, 0, 1, 3, 2), ColorTransform(1.2, 1, 1, 1, 10, 0, 0, 5), false,
     Rectangle(4, 4, 10, 10), true},
    {"with clear parts", Kind::clearParts, Matrix(1, 0, 0, 1, 3, 2), {}, false, Rectangle(8, 8, 4, 4), false},
    {"opaque and faded", Kind::opaque, Matrix(1, 0, 0, 1, 3, 2), ColorTransform(1, 1, 1, 0.9), false,
     Rectangle(4, 4, 10, 10), false},
    {"opaque, short of the area", Kind::opaque, Matrix(1, 0, 0, 1, 3, 2), {}, false, Rectangle(3, 2, 21, 16), false},
    {"opaque and turned", Kind::opaque, Matrix(0, 1, -1, 0, 30, 0), {}, false, Rectangle(20, 5, 4, 4), false},
    {"opaque and scaled", Kind::opaque, Matrix(2, 0, 0, 2, 1, 1), {}, false, Rectangle(1, 1, 40, 32), true},
    {"smoothed and scaled, over its inner part",
     Kind::opaque,
     Matrix(2, 0, 0, 2, 1, 1),
     {},
     true,
     Rectangle(3, 3, 36, 28),
     true},
    {"smoothed and scaled, to its edge",
     Kind::opaque,
     Matrix(2, 0, 0, 2, 1, 1),
     {},
     true,
     Rectangle(1, 1, 40, 32),
     false},
    {"smoothed at its own pixels", Kind::opaque, Matrix(1, 0, 0, 1, 3, 2), {}, true, Rectangle(3, 2, 20, 16), true},
};

class PictureCovers : public ::testing::TestWithParam<CoverCase> {};

TEST_P(PictureCovers, ExactlyWhereItSaysSo) {
  const CoverCase& c = GetParam();
  const auto shown = picture(c.kind, 20, 16, 5);
  const PictureDrawing drawing{shown.get(), c.placement, c.colorTransform, c.smoothing};
  // Only a claim of cover is checked against pixels; a false answer ends the case once it matches
  // the table.
  ASSERT_EQ(drawing.coversOpaquely(c.area), c.covers);
  if (!c.covers) return;
  // Drawn plainly onto clear pixels, every pixel of the area is opaque.
  BitmapData target(targetWidth, targetHeight, true, 0);
  {
    const ShortcutsOff off;
    std::shared_ptr<ScaledPictureCache> kept;
    cairo_t* cairo = cairo_create(target.surface());
    drawing.draw(cairo, kept);
    cairo_destroy(cairo);
    target.markChanged();
  }
  // The area edges are cast to int; every area in the table is whole numbers.
  for (int y = int(c.area.y); y < int(c.area.bottom()); ++y) {
    for (int x = int(c.area.x); x < int(c.area.right()); ++x) {
      ASSERT_EQ(target.getPixel32(x, y) >> 24, 0xFFu) << "at " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, PictureCovers, ::testing::ValuesIn(coverCases), casenames::ByWhat());

// --- exact under a whole-pixel clip ---

struct ClipCase {
  const char* what;
  Matrix placement;
  bool exact;
};

// Only the whole-pixel translation is expected to be exact; a translation of 1e10 is expected not
// to be, though it is also a pure shift.
const ClipCase clipCases[] = {
    {"at whole pixels", Matrix(1, 0, 0, 1, 3, 4), true},
    {"between pixels", Matrix(1, 0, 0, 1, 3.5, 4), false},
    {"scaled", Matrix(2, 0, 0, 2, 0, 0), false},
    {"mirrored", Matrix(-1, 0, 0, 1, 30, 0), false},
    {"far beyond the target", Matrix(1, 0, 0, 1, 1e10, 0), false},
};

class PictureUnderPixelClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(PictureUnderPixelClip, IsExactWhereItSaysSo) {
  const ClipCase& c = GetParam();
  const auto background = picture(Kind::opaque, targetWidth, targetHeight, 3);
  const auto shown = picture(Kind::clearParts, 30, 24, 11);
  // Every clip case is smoothed and faded to 0.75, so exactness is claimed for such a drawing.
  const PictureDrawing drawing{shown.get(), c.placement, ColorTransform(1, 1, 1, 0.75), true};
  ASSERT_EQ(drawing.drawsExactlyUnderPixelClip(), c.exact);
  if (!c.exact) return;
  // Inside a clip through the picture, the pixels are those drawn unclipped.
  const Rectangle clip(10, 9, 13, 11);
  // Both drawings share `kept`, so the unclipped one may use what the clipped one left.
  std::shared_ptr<ScaledPictureCache> kept;
  const auto clipped = drawnOver(*background, clip, [&](cairo_t* cairo) { drawing.draw(cairo, kept); });
  const auto whole = drawnOver(*background, std::nullopt, [&](cairo_t* cairo) { drawing.draw(cairo, kept); });
  const int stride = cairo_image_surface_get_stride(background->surface());
  for (int y = int(clip.y); y < int(clip.bottom()); ++y) {
    for (int x = int(clip.x); x < int(clip.right()); ++x) {
      // Four bytes per pixel after y rows of `stride` bytes: (10, 9) starts at 9 x stride + 40.
      const size_t at = size_t(y) * stride + size_t(x) * 4;
      ASSERT_EQ(std::vector<uint8_t>(clipped.begin() + at, clipped.begin() + at + 4),
                std::vector<uint8_t>(whole.begin() + at, whole.begin() + at + 4))
          << "at " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, PictureUnderPixelClip, ::testing::ValuesIn(clipCases), casenames::ByWhat());

// --- two pictures fading into each other ---

struct FadeCase {
  const char* what;
  Kind aboveKind;
  Matrix placement, abovePlacement;
  ColorTransform colorTransform, aboveColorTransform;
  bool smoothing;
  bool inOnePass;
};

// The two cases drawn in one pass put an opaque, unsmoothed picture above at the same placement as
// the one beneath, with the one beneath unchanged and the one above only faded. Each other case
// differs from them in one respect.
const FadeCase fadeCases[] = {
    {"opaque at one place",
     Kind::opaque,
     Matrix(1, 0, 0, 1, 5, 4),
     Matrix(1, 0, 0, 1, 5, 4),
     {},
     ColorTransform(1, 1, 1, 0.4),
     false,
     true},
    {"opaque and scaled at one place",
     Kind::opaque,
     Matrix(2, 0, 0, 2, 3, 1),
     Matrix(2, 0, 0, 2, 3, 1),
     {},
     ColorTransform(1, 1, 1, 0.6),
     false,
     true},
    {"smoothed and scaled",
     Kind::opaque,
     Matrix(2, 0, 0, 2, 3, 1),
     Matrix(2, 0, 0, 2, 3, 1),
     {},
     ColorTransform(1, 1, 1, 0.6),
     true,
     false},
    {"at two places",
     Kind::opaque,
     Matrix(1, 0, 0, 1, 5, 4),
     Matrix(1, 0, 0, 1, 6, 4),
     {},
     ColorTransform(1, 1, 1, 0.4),
     false,
     false},
    {"the one above with clear parts",
     Kind::clearParts,
     Matrix(1, 0, 0, 1, 5, 4),
     Matrix(1, 0, 0, 1, 5, 4),
     {},
     ColorTransform(1, 1, 1, 0.4),
     false,
     false},
    {"the one beneath faded", Kind::opaque, Matrix(1, 0, 0, 1, 5, 4), Matrix(1, 0, 0, 1, 5, 4),
     ColorTransform(1, 1, 1, 0.9), ColorTransform(1, 1, 1, 0.4), false, false},
    {"the one above tinted",
     Kind::opaque,
     Matrix(1, 0, 0, 1, 5, 4),
     Matrix(1, 0, 0, 1, 5, 4),
     {},
     ColorTransform(0.5, 1, 1, 0.4),
     false,
     false},
};

class PicturesFading : public ::testing::TestWithParam<FadeCase> {};

TEST_P(PicturesFading, AreDrawnInOnePassAsOneAfterTheOther) {
  const FadeCase& c = GetParam();
  const auto background = picture(Kind::opaque, targetWidth, targetHeight, 3);
  const auto beneath = picture(Kind::opaque, 31, 27, 17), above = picture(c.aboveKind, 31, 27, 19);
  const PictureDrawing first{beneath.get(), c.placement, c.colorTransform, c.smoothing};
  const PictureDrawing second{above.get(), c.abovePlacement, c.aboveColorTransform, c.smoothing};
  bool inOnePass = false;
  const auto paired =
      drawnOver(*background, std::nullopt, [&](cairo_t* cairo) { inOnePass = first.drawWithFadeOver(cairo, second); });
  ASSERT_EQ(inOnePass, c.inOnePass);
  if (!inOnePass) {
    // When it declines, the clone must be untouched; comparing with the background's own bytes
    // works because drawnOver drew on a clone.
    EXPECT_EQ(paired, bytesOf(*background)) << "drew although it said it did not";
    return;
  }
  // The reference draws the two pictures one after the other, with the shortcuts off.
  const ShortcutsOff off;
  std::shared_ptr<ScaledPictureCache> kept;
  EXPECT_EQ(paired, drawnOver(*background, std::nullopt, [&](cairo_t* cairo) {
              first.draw(cairo, kept);
              second.draw(cairo, kept);
            }));
}

INSTANTIATE_TEST_SUITE_P(Drawings, PicturesFading, ::testing::ValuesIn(fadeCases), casenames::ByWhat());

// --- a source that draws itself ---

// Fills the whole target with one colour and notes what it was given.
class FillingSource : public DrawingSource {
 public:
  // Records its arguments in the mutable `given` (the method is const) and paints opaque red over
  // the whole current clip, so the red pixels show the clip it was handed.
  void drawInto(cairo_t* target, const Matrix& matrix, const ColorTransform& colorTransform, BlendMode blendMode,
                bool smoothing) const override {
    given = Given{matrix, colorTransform, blendMode, smoothing};
    cairo_set_source_rgba(target, 1, 0, 0, 1);
    cairo_paint(target);
  }
  struct Given {
    Matrix matrix;
    ColorTransform colorTransform;
    BlendMode blendMode;
    bool smoothing;
  };
  mutable std::optional<Given> given;
};

TEST(PictureDrawingSource, IsGivenTheDrawingAndDrawsOnlyInsideTheClip) {
  // The blue fill is 0xFF0000FF in the 0xAARRGGBB form getPixel32 returns; the red paint reads
  // back as 0xFFFF0000.
  BitmapData target(10, 8, true, 0xFF0000FF);
  FillingSource source;
  // The clip spans x 2-5 and y 3-4 in target pixels. The matrix does not move it: were it scaled
  // by 2 and shifted by 1, it would start at (5, 7).
  target.draw(source, Matrix(2, 0, 0, 2, 1, 1), ColorTransform(1, 1, 1, 0.5), BlendMode::MULTIPLY,
              Rectangle(2, 3, 4, 2), true);
  ASSERT_TRUE(source.given.has_value());
  EXPECT_EQ(source.given->matrix.a, 2);
  EXPECT_EQ(source.given->matrix.tx, 1);
  EXPECT_EQ(source.given->colorTransform, ColorTransform(1, 1, 1, 0.5));
  EXPECT_EQ(source.given->blendMode, BlendMode::MULTIPLY);
  EXPECT_TRUE(source.given->smoothing);
  // Two opposite corners of the clip turn red; the pixels just left of it, right of it and below
  // it keep the blue.
  EXPECT_EQ(target.getPixel32(2, 3), 0xFFFF0000u);
  EXPECT_EQ(target.getPixel32(5, 4), 0xFFFF0000u);
  EXPECT_EQ(target.getPixel32(1, 3), 0xFF0000FFu);
  EXPECT_EQ(target.getPixel32(6, 4), 0xFF0000FFu);
  EXPECT_EQ(target.getPixel32(2, 5), 0xFF0000FFu);
}

// With no arguments the source gets an identity matrix and colour transform, NORMAL blending and
// no smoothing. With no clip it paints the whole target, as the far corner (3, 3) shows.
TEST(PictureDrawingSource, WithNothingGivenDrawsUnmovedAndUnchanged) {
  BitmapData target(4, 4, true, 0);
  FillingSource source;
  target.draw(source);
  ASSERT_TRUE(source.given.has_value());
  EXPECT_TRUE(source.given->matrix == Matrix());
  EXPECT_TRUE(source.given->colorTransform.isIdentity());
  EXPECT_EQ(source.given->blendMode, BlendMode::NORMAL);
  EXPECT_FALSE(source.given->smoothing);
  EXPECT_EQ(target.getPixel32(3, 3), 0xFFFF0000u);
}

}  // namespace
