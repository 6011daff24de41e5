// A colour transform on every alpha and every channel value, against the
// rule written out plainly: unpremultiply (rounded), multiply and add,
// clamp, round, premultiply again. Applied to a picture's pixels and on the
// way while a picture is drawn, where tables and runs of opaque pixels take
// the place of the divisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/display/Bitmap.hpp"
#include "platform/pixels/Painting.hpp"
#include "platform/display/Sprite.hpp"
#include "tests/support/PixelLoopCopies.hpp"

using namespace platform;

namespace {

// Row y holds alpha y, column x the channel value x (cut to the alpha), so
// that all 256 x 256 premultiplied values of a channel occur.
std::shared_ptr<BitmapData> everyValue() {
  auto picture = std::make_shared<BitmapData>(256, 256, true, 0);
  cairo_surface_t* surface = picture->surface();
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (uint32_t a = 0; a < 256; ++a) {
    auto* line = reinterpret_cast<uint32_t*>(data + size_t(a) * stride);
    for (uint32_t c = 0; c < 256; ++c) {
      line[c] = (a << 24) | (std::min(c, a) << 16) | (std::min(255 - c, a) << 8) | std::min(c / 2, a);
    }
  }
  picture->markChanged();
  return picture;
}

uint32_t expected(uint32_t pixel, const ColorTransform& ct) {
  const uint32_t a = pixel >> 24;
  const auto plain = [a](uint32_t c) { return a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  const auto apply = [](uint32_t value, double multiplier, double offset) {
    return uint32_t(std::lround(std::clamp(value * multiplier + offset, 0.0, 255.0)));
  };
  const uint32_t alpha = apply(a, ct.alphaMultiplier, ct.alphaOffset);
  const auto premultiplied = [alpha](uint32_t c) { return (c * alpha + 127) / 255; };
  const uint32_t r = apply(plain((pixel >> 16) & 0xFF), ct.redMultiplier, ct.redOffset);
  const uint32_t g = apply(plain((pixel >> 8) & 0xFF), ct.greenMultiplier, ct.greenOffset);
  const uint32_t b = apply(plain(pixel & 0xFF), ct.blueMultiplier, ct.blueOffset);
  return (alpha << 24) | (premultiplied(r) << 16) | (premultiplied(g) << 8) | premultiplied(b);
}

// The premultiplied pixels that differ from the rule, and the first of them.
int mismatches(const BitmapData& result, const BitmapData& source, const ColorTransform& ct, std::string& first) {
  cairo_surface_flush(result.surface());
  const unsigned char* out = cairo_image_surface_get_data(result.surface());
  const unsigned char* in = cairo_image_surface_get_data(source.surface());
  const int stride = cairo_image_surface_get_stride(result.surface());
  int count = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const uint32_t pixel = reinterpret_cast<const uint32_t*>(in + size_t(y) * stride)[x];
      const uint32_t got = reinterpret_cast<const uint32_t*>(out + size_t(y) * stride)[x];
      if (got != expected(pixel, ct) && count++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "0x%08X gave 0x%08X, not 0x%08X", pixel, got, expected(pixel, ct));
        first = text;
      }
    }
  }
  return count;
}

const ColorTransform transforms[] = {
    ColorTransform(1, 1, 1, 1, 0, 30, 60, 0),       // the title's tint
    ColorTransform(1, 0.95, 0.88, 1, 14, 6, 0, 0),  // the event picture's
    ColorTransform(0.5, 1.5, 2, 1, -20, 0, 10, 0),  ColorTransform(1, 1, 1, 0.5, 0, 0, 0, 0),
    ColorTransform(0.8, 1.2, 1, 0.7, 5, -5, 0, 20),  // colours clear pixels too
    ColorTransform(1, 1, 1, 1.4, 0, 0, 0, -30),
};

using ColourTransformPixels = pixelloops::EveryCopy;

TEST_P(ColourTransformPixels, APicturesPixelsFollowThePlainRule) {
  for (const auto& ct : transforms) {
    const auto source = everyValue();
    const auto result = source->clone();
    result->colorTransform(result->rect(), ct);
    std::string first;
    EXPECT_EQ(mismatches(*result, *source, ct, first), 0) << first;
  }
}

TEST_P(ColourTransformPixels, APictureDrawnUnderATransformFollowsThePlainRule) {
  // Drawn over clear pixels, a picture gives its transformed pixels; a new
  // transform at every drawing is applied on the way, a repeated one kept.
  // (An object's alpha stays within 0..1, and a plain fade is laid over
  // with an opacity instead.)
  for (const auto& ct : transforms) {
    if (ct.alphaMultiplier > 1 || isAlphaOnly(ct)) continue;
    const auto source = everyValue();
    Sprite root;
    auto bitmap = std::make_shared<Bitmap>(source);
    bitmap->setColorTransform(ct);
    root.addChild(bitmap);
    for (int drawing = 0; drawing < 2; ++drawing) {
      BitmapData target(256, 256, true, 0);
      target.draw(root);
      std::string first;
      EXPECT_EQ(mismatches(target, *source, ct, first), 0) << "drawing " << drawing << ": " << first;
    }
  }
}

}  // namespace

ZARVO_WITH_EVERY_PIXEL_LOOP_COPY(ColourTransformPixels);
