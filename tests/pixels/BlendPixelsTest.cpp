// Pictures laid over others by our own loops must give the very pixels that
// cairo and pixman give: rows with clear, opaque and partly transparent runs
// at every fade, opaque rows faded over others, and a picture cross-faded
// over another (both drawn in one pass), at odd widths, offsets and clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/pixels/Painting.hpp"
#include "platform/display/Sprite.hpp"
#include "tests/support/PixelLoopCopies.hpp"

using namespace platform;

namespace {

// A premultiplied pixel of any colour at the alpha.
uint32_t pixelAt(uint32_t alpha, uint32_t& state) {
  // Advances the caller's state one linear congruential step, so successive calls give different
  // colours and the caller's seed carries on to the next pixel.
  state = state * 1664525u + 1013904223u;
  // Each channel takes a byte of the new state and is scaled by alpha / 255 with truncation, so it
  // never exceeds the alpha, as premultiplied pixels require: at alpha 0 every channel is 0, and
  // at 255 each keeps its byte unchanged.
  const auto channel = [&](int shift) { return ((state >> shift) & 0xFF) * alpha / 255; };
  // Alpha goes in the top byte and red, green and blue below it, the word layout of cairo's ARGB32
  // image surfaces.
  return (alpha << 24) | (channel(24) << 16) | (channel(16) << 8) | channel(8);
}

// A row of runs, longer and shorter than the loops' spans: clear, opaque,
// partly transparent (alphas 1 to 254 among them), mixed pixel by pixel, and
// nearly opaque (253 to 255).
std::vector<uint32_t> mixedRow(int width, uint32_t seed) {
  std::vector<uint32_t> row(static_cast<size_t>(width));
  uint32_t state = seed;
  // Run lengths cycle through these six while kind cycles through five, so the two fall out of
  // step and each kind meets several lengths.
  const int runs[] = {40, 3, 70, 1, 33, 9};
  // The seed picks the first kind, so rows from different seeds start differently; seed 11 + 7 =
  // 18 starts at kind 18 % 5 = 3, mixed pixel by pixel.
  int kind = int(seed % 5), left = runs[0];
  for (int x = 0, run = 0; x < width; ++x, --left) {
    // When a run ends, the next kind and the next length are taken; since run is pre-incremented,
    // the run after the first one is runs[1] = 3 pixels long.
    if (left == 0) {
      kind = (kind + 1) % 5;
      left = runs[++run % 6];
    }
    state = state * 1664525u + 1013904223u;
    // The five kinds in order: clear, opaque, any alpha from 1 to 254, per pixel either opaque or
    // any byte including 0, and 253 to 255.
    const uint32_t alphas[5] = {0, 255, 1 + (state >> 24) % 254, (state >> 28) % 2 ? 255u : (state >> 20) & 0xFF,
                                255 - (state >> 24) % 3};
    // A zero alpha stores 0 outright without a further state step; every other pixel takes its
    // colour from pixelAt, which steps the state again.
    row[size_t(x)] = alphas[kind] == 0 ? 0 : pixelAt(alphas[kind], state);
  }
  return row;
}

std::vector<uint32_t> opaqueRow(int width, uint32_t seed) {
  std::vector<uint32_t> row(static_cast<size_t>(width));
  // pixelAt advances the local copy of seed, so neighbouring pixels differ while the same seed
  // always gives the same row.
  for (auto& pixel : row) pixel = pixelAt(255, seed);
  return row;
}

// Builds a one-row ARGB32 surface holding the row; with height 1, the row's bytes start at the
// data pointer, and mark_dirty tells cairo its memory was written from outside.
cairo_surface_t* surfaceOf(const std::vector<uint32_t>& row) {
  const int width = int(row.size());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, 1);
  std::memcpy(cairo_image_surface_get_data(surface), row.data(), row.size() * 4);
  cairo_surface_mark_dirty(surface);
  return surface;
}

// What cairo gives for `source` laid over `target` at alpha / 255.
std::vector<uint32_t> cairoOver(const std::vector<uint32_t>& source, std::vector<uint32_t> target, uint32_t alpha) {
  cairo_surface_t* from = surfaceOf(source);
  cairo_surface_t* to = surfaceOf(target);
  cairo_t* cairo = cairo_create(to);
  // With the source at the origin, source pixel i lands on target pixel i; the default OVER
  // operator applies, with alpha / 255.0 as the overall opacity, e.g. 128 gives about 0.502.
  cairo_set_source_surface(cairo, from, 0, 0);
  cairo_paint_with_alpha(cairo, alpha / 255.0);
  cairo_destroy(cairo);
  // The flush makes cairo finish its drawing into the surface memory before the bytes are copied
  // out.
  cairo_surface_flush(to);
  std::memcpy(target.data(), cairo_image_surface_get_data(to), target.size() * 4);
  // target is a by-value copy, so the caller's row stays as it was; both surfaces are destroyed
  // before returning.
  cairo_surface_destroy(to);
  cairo_surface_destroy(from);
  return target;
}

// The first differing pixel, or -1.
int firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // Rows of different lengths report pixel 0, so the comparison fails instead of reading past the
  // shorter one.
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return int(i);
  }
  return -1;
}

// Single pixels, widths either side of 32, and long rows, so that any loop working in fixed-size
// chunks meets both partial chunks and leftover pixels.
const int widths[] = {1, 7, 31, 32, 33, 97, 131, 800};
// Both ends, the values just inside them, and either side of one half, where rounding differences
// show most readily.
const uint32_t alphas[] = {0, 1, 2, 127, 128, 200, 254, 255};

using BlendPixels = pixelloops::EveryCopy;

}  // namespace

TEST_P(BlendPixels, RowsOfEveryKindLaidOverAsByCairo) {
  for (const int width : widths) {
    for (const uint32_t alpha : alphas) {
      for (const bool opaqueBeneath : {true, false}) {
        // The source seed depends on the width, so each width gets its own row, laid over either
        // an opaque row or a mixed one.
        const auto source = mixedRow(width, 11 + width);
        const auto target = opaqueBeneath ? opaqueRow(width, 5) : mixedRow(width, 3);
        auto ours = target;
        // compositeOver writes into ours in place, while target stays untouched as cairo's input.
        compositeOver(source.data(), ours.data(), width, alpha);
        // -1 means every pixel matched; otherwise the message names the width, alpha and kind of
        // target that failed.
        EXPECT_EQ(firstDifference(ours, cairoOver(source, target, alpha)), -1)
            << "width " << width << ", alpha " << alpha << (opaqueBeneath ? ", over opaque" : ", over mixed");
      }
    }
  }
}

// An opaque source may take a shorter path, so fadeOpaque and compositeOver must both give exactly
// cairo's pixels for it.
TEST_P(BlendPixels, OpaqueRowsFadedAsByCairo) {
  for (const int width : widths) {
    for (const uint32_t alpha : alphas) {
      const auto source = opaqueRow(width, 17 + width);
      const auto target = mixedRow(width, 23);
      const auto expected = cairoOver(source, target, alpha);
      auto faded = target, laid = target;
      fadeOpaque(source.data(), faded.data(), width, alpha);
      compositeOver(source.data(), laid.data(), width, alpha);
      EXPECT_EQ(firstDifference(faded, expected), -1) << "fadeOpaque, width " << width << ", alpha " << alpha;
      EXPECT_EQ(firstDifference(laid, expected), -1) << "compositeOver, width " << width << ", alpha " << alpha;
      // Over opaque pixels not laid yet: copying them first and fading.
      const auto beneath = opaqueRow(width, 29);
      // blended starts filled with a marker word, so any pixel fadeOpaqueOver leaves unwritten
      // shows up as a difference.
      std::vector<uint32_t> blended(size_t(width), 0x12345678u);
      fadeOpaqueOver(source.data(), beneath.data(), blended.data(), width, alpha);
      EXPECT_EQ(firstDifference(blended, cairoOver(source, beneath, alpha)), -1)
          << "fadeOpaqueOver, width " << width << ", alpha " << alpha;
    }
  }
}

namespace {

// Fills a transparent picture row by row from the row generators; opaque rows step the seed by
// 7919 per row and mixed rows by 1, so every row gets its own seed.
std::shared_ptr<BitmapData> picture(int width, int height, bool opaque, uint32_t seed) {
  auto data = std::make_shared<BitmapData>(width, height, true, 0);
  for (int y = 0; y < height; ++y) {
    const auto row = opaque ? opaqueRow(width, seed + uint32_t(y) * 7919u) : mixedRow(width, seed + uint32_t(y));
    cairo_surface_t* surface = data->surface();
    // The surface memory is written directly, so it is flushed before each row is written and
    // markChanged is called once all rows are in.
    cairo_surface_flush(surface);
    // Rows lie stride bytes apart, and the stride may exceed width * 4.
    std::memcpy(cairo_image_surface_get_data(surface) + size_t(y) * cairo_image_surface_get_stride(surface), row.data(),
                row.size() * 4);
  }
  data->markChanged();
  return data;
}

// One scene: an opaque back picture with a front picture faded over it, both inside a sprite that
// may be scaled; by default both are 37 x 23 at (5, 3), and the front is at half opacity.
struct FadeCase {
  std::string name;
  int width = 37, height = 23;
  double x = 5, y = 3;            // where both pictures stand
  double frontX = 5, frontY = 3;  // where the fading one stands, when elsewhere
  double alpha = 0.5;             // the fading picture's
  double backAlpha = 1;
  bool frontOpaque = true;
  int frontWidth = 37;
  bool clipped = false;
  double scale = 1;  // of the sprite that holds both
  bool smoothed = false;
  // Compared with the drawing without shortcuts, where cairo draws the
  // pictures as a filled rectangle (its edges between pixels) or smoothed.
  bool againstPlain = false;
};

// Large enough for the default scene, while placements at x -9 or y 50 make pictures cross its
// edges.
constexpr int targetWidth = 97, targetHeight = 61;
// Spans x 9 to 32 and y 4 to 34, so it cuts the default pictures on the left, top and right but
// not at the bottom.
const Rectangle clip(9, 4, 23, 30);

// What shows beneath: clear, opaque and partly transparent pixels.
std::vector<uint32_t> background() { return mixedRow(targetWidth * targetHeight, 7); }

// The two pictures drawn through the display list.
std::vector<uint32_t> drawnThroughTheList(const FadeCase& c) {
  // back is added before front, so front is drawn last and over it; both take the holder's scale.
  Sprite root;
  auto holder = std::make_shared<Sprite>();
  holder->setScaleX(c.scale);
  holder->setScaleY(c.scale);
  auto backBitmap = std::make_shared<Bitmap>(picture(c.width, c.height, true, 101));
  backBitmap->setX(c.x);
  backBitmap->setY(c.y);
  backBitmap->setAlpha(c.backAlpha);
  auto frontBitmap = std::make_shared<Bitmap>(picture(c.frontWidth, c.height, c.frontOpaque, 202));
  frontBitmap->setX(c.frontX);
  frontBitmap->setY(c.frontY);
  frontBitmap->setAlpha(c.alpha);
  for (const auto& bitmap : {backBitmap, frontBitmap}) {
    bitmap->setSmoothing(c.smoothed);
    holder->addChild(bitmap);
  }
  root.addChild(holder);
  // The same background goes into the target as into cairo's surface, so both drawings start from
  // identical pixels.
  BitmapData target(targetWidth, targetHeight, true, 0);
  const auto beneath = background();
  cairo_surface_flush(target.surface());
  std::memcpy(cairo_image_surface_get_data(target.surface()), beneath.data(), beneath.size() * 4);
  target.markChanged();
  // Draws with a normal blend, and passes the clip rectangle only in clipped cases.
  target.draw(root, std::nullopt, std::nullopt, BlendMode::NORMAL,
              c.clipped ? std::optional<Rectangle>(clip) : std::nullopt);
  cairo_surface_flush(target.surface());
  const auto* drawn = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(target.surface()));
  return std::vector<uint32_t>(drawn, drawn + targetWidth * targetHeight);
}

// What cairo gives for the one and then the other laid over the background,
// sampled nearest-neighbour, unscaled ones at whole pixels.
std::vector<uint32_t> drawnByCairo(const FadeCase& c) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, targetWidth, targetHeight);
  const auto beneath = background();
  std::memcpy(cairo_image_surface_get_data(surface), beneath.data(), beneath.size() * 4);
  cairo_surface_mark_dirty(surface);
  cairo_t* cairo = cairo_create(surface);
  // The clip is set before the scale, so it is in target pixels while the picture positions are
  // scaled.
  if (c.clipped) {
    cairo_rectangle(cairo, clip.x, clip.y, clip.width, clip.height);
    cairo_clip(cairo);
  }
  cairo_scale(cairo, c.scale, c.scale);
  // At scale 1 positions are rounded to whole pixels, e.g. 4.6 and 2.7 give 5 and 3; scaled
  // positions stay as given.
  const auto place = [&](double v) { return c.scale == 1 ? std::round(v) : v; };
  const auto back = picture(c.width, c.height, true, 101), front = picture(c.frontWidth, c.height, c.frontOpaque, 202);
  cairo_set_source_surface(cairo, back->surface(), place(c.x), place(c.y));
  // Nearest filtering keeps each target pixel from a single source pixel, even when scaled.
  cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
  cairo_paint_with_alpha(cairo, c.backAlpha);
  cairo_set_source_surface(cairo, front->surface(), place(c.frontX), place(c.frontY));
  cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
  cairo_paint_with_alpha(cairo, c.alpha);
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
  const auto* expected = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
  std::vector<uint32_t> pixels(expected, expected + targetWidth * targetHeight);
  cairo_surface_destroy(surface);
  return pixels;
}

}  // namespace

TEST_P(BlendPixels, APictureCrossFadedOverAnotherAsByCairo) {
  std::vector<FadeCase> cases;
  for (const uint32_t alpha : alphas) {
    FadeCase c;
    c.name = "faded to " + std::to_string(alpha) + "/255";
    c.alpha = alpha / 255.0;
    cases.push_back(c);
  }
  // Each variant starts from the defaults with the front at 77/255 and changes only what its
  // lambda sets; the lambda runs before push_back, so capturing the loop's alpha by reference is
  // enough.
  const auto with = [&](std::string name, auto change) {
    FadeCase c;
    c.name = std::move(name);
    c.alpha = 77 / 255.0;
    change(c);
    cases.push_back(c);
  };
  with("an odd width at an odd place", [](FadeCase& c) {
    c.width = c.frontWidth = 1;
    c.x = c.frontX = 60;
  });
  with("snapped from between pixels", [](FadeCase& c) {
    c.x = c.frontX = 4.6;
    c.y = c.frontY = 2.7;
  });
  with("hanging over the edges", [](FadeCase& c) {
    c.x = c.frontX = -9;
    c.y = c.frontY = 50;
  });
  with("clipped", [](FadeCase& c) { c.clipped = true; });
  with("clipped, hanging over the clip's edges", [](FadeCase& c) {
    c.clipped = true;
    c.x = c.frontX = 20;
  });
  with("the back faded too", [](FadeCase& c) { c.backAlpha = 200 / 255.0; });
  with("the front elsewhere", [](FadeCase& c) { c.frontX = 8; });
  with("the front narrower", [](FadeCase& c) { c.frontWidth = 30; });
  with("the front partly transparent", [](FadeCase& c) { c.frontOpaque = false; });
  // Scaled as the stage is into a larger window, the pictures' edges on
  // whole pixels (35 x 25 at 1.8).
  const auto scaled = [](FadeCase& c) {
    c.scale = 1.8;
    c.width = c.frontWidth = 35;
    c.height = 25;
    c.x = c.y = c.frontX = c.frontY = 5;
  };
  for (const uint32_t alpha : {0u, 1u, 128u, 254u, 255u}) {
    with("scaled, faded to " + std::to_string(alpha) + "/255", [&](FadeCase& c) {
      scaled(c);
      c.alpha = alpha / 255.0;
    });
  }
  with("scaled and clipped", [&](FadeCase& c) {
    scaled(c);
    c.clipped = true;
  });
  with("scaled, hanging over the edges", [&](FadeCase& c) {
    scaled(c);
    c.x = c.frontX = -10;
    c.y = c.frontY = 20;
  });
  with("scaled, the back faded too", [&](FadeCase& c) {
    scaled(c);
    c.backAlpha = 200 / 255.0;
  });
  with("scaled, the front partly transparent", [&](FadeCase& c) {
    scaled(c);
    c.frontOpaque = false;
  });
  with("scaled, edges between pixels", [&](FadeCase& c) {
    scaled(c);
    c.x = c.frontX = 5.1;
    // At x 5.1 the scaled edge lands at 5.1 * 1.8 = 9.18, between pixels, so the expectation is
    // the display list's own drawing with shortcuts off rather than cairo's nearest sampling.
    c.againstPlain = true;
  });
  with("smoothed", [&](FadeCase& c) { c.smoothed = c.againstPlain = true; });
  with("scaled and smoothed", [&](FadeCase& c) {
    scaled(c);
    c.smoothed = c.againstPlain = true;
  });
  for (const auto& c : cases) {
    const auto ours = drawnThroughTheList(c);
    // Shortcuts are off only for the againstPlain reference drawing, and are turned back on before
    // the next case, so ours is drawn with them every time.
    setDrawingShortcuts(!c.againstPlain);
    const auto expected = c.againstPlain ? drawnThroughTheList(c) : drawnByCairo(c);
    setDrawingShortcuts(true);
    const int at = firstDifference(ours, expected);
    // On a mismatch both pixels are printed in hex; with no mismatch, 0 stands in for each.
    EXPECT_EQ(at, -1) << c.name << ": 0x" << std::hex << (at < 0 ? 0 : ours[size_t(at)]) << " for 0x"
                      << (at < 0 ? 0 : expected[size_t(at)]);
  }
}

TEST_P(BlendPixels, OneNotQuiteOpaquePixelAnywhereMakesARowAndAPictureNotOpaque) {
  for (const int width : widths) {
    const auto row = opaqueRow(width, 41);
    EXPECT_TRUE(allOpaque(row.data(), width)) << "width " << width;
    // Positions step by a fifth of the width, at least 1: width 1 checks pixel 0 only, and width
    // 800 checks 0, 160, and so on up to 640.
    for (int at = 0; at < width; at += std::max(1, width / 5)) {
      for (const uint32_t alpha : {0u, 1u, 128u, 254u}) {
        auto spoilt = row;
        // The 24 colour bits are reduced modulo alpha + 1, so every channel stays within the
        // spoilt alpha; alpha 0 leaves the colour at 0.
        spoilt[size_t(at)] = (alpha << 24) | (spoilt[size_t(at)] & 0xFFFFFF) % (alpha + 1);
        EXPECT_FALSE(allOpaque(spoilt.data(), width)) << "width " << width << ", alpha " << alpha << " at " << at;
      }
    }
  }
  for (const bool last : {false, true}) {
    BitmapData picture(97, 5, true, 0xFF336699);
    EXPECT_TRUE(picture.isOpaque());
    // The picture starts opaque and a single write lowers one pixel to 0xFE, so isOpaque must
    // reflect setPixel32, whether the pixel is first in row 2 or the last at (96, 4).
    picture.setPixel32(last ? 96 : 0, last ? 4 : 2, 0xFE336699);
    EXPECT_FALSE(picture.isOpaque()) << (last ? "the last pixel" : "the first of a row");
  }
}

ZARVO_WITH_EVERY_PIXEL_LOOP_COPY(BlendPixels);

// Every system chooses its copy when the program starts: the fastest one the
// processor runs, among more than the baseline.
TEST(PixelLoopChoice, TheFastestCopyThisProcessorRunsIsInUse) {
  // The list is expected to start with the baseline, and the last copy that runs here counts as
  // the fastest.
  const auto& copies = builtPixelLoops();
  ASSERT_GE(copies.size(), 2u);
  EXPECT_STREQ(copies.front().name, "baseline");
  EXPECT_TRUE(copies.front().runsHere);
  const PixelLoops* fastest = nullptr;
  for (const PixelLoops& copy : copies) {
    if (copy.runsHere) fastest = &copy;
  }
  EXPECT_EQ(&pixelLoops(), fastest) << "in use: " << pixelLoops().name << ", fastest here: " << fastest->name;
  // __builtin_cpu_supports asks the running processor, so the second copy must run here exactly
  // when AVX2 is present.
  const bool avx2 = __builtin_cpu_supports("avx2") != 0;
  EXPECT_EQ(copies[1].runsHere, avx2) << copies[1].name;
}
