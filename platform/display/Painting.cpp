/*
 * Helpers that leaf objects use to draw with cairo: setting the context's matrix, choosing a
 * source colour through a colour transform, choosing the picture filter, converting ARGB pixels
 * between premultiplied and unpremultiplied form, and running a colour transform over a whole
 * image surface. cairo image surfaces hold premultiplied pixels, so every colour transform here
 * works on unpremultiplied values, and surface pixels are converted back after the change.
 */
#include "platform/display/Painting.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/display/RenderState.hpp"

namespace platform {

// The fields go in cairo's xx, yx, xy, yy, x0, y0 order, and the context's matrix is replaced, not
// multiplied.
void setCairoMatrix(cairo_t* cairo, const Matrix& m) {
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_set_matrix(cairo, &matrix);
}

namespace {
// Each channel stays in 0..255: for example 200 with a multiplier of 1.5 gives 300, which is
// clamped to 255.
double channelOf(double value, double multiplier, double offset) {
  return std::clamp(value * multiplier + offset, 0.0, 255.0);
}
}  // namespace

void setSourceColor(cairo_t* cairo, uint32_t rgb, double alpha, const ColorTransform& ct) {
  const double r = channelOf((rgb >> 16) & 0xFF, ct.redMultiplier, ct.redOffset);
  const double g = channelOf((rgb >> 8) & 0xFF, ct.greenMultiplier, ct.greenOffset);
  const double b = channelOf(rgb & 0xFF, ct.blueMultiplier, ct.blueOffset);
  const double a = channelOf(std::clamp(alpha, 0.0, 1.0) * 255.0, ct.alphaMultiplier, ct.alphaOffset);
  cairo_set_source_rgba(cairo, r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}

cairo_filter_t bitmapFilter(bool smoothing) { return smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST; }

// The colour is scaled by a/255, rounded to nearest: c=255 at a=128 gives (32640+127)/255 = 128. A
// fully clear pixel becomes all zero, so its colour is lost.
uint32_t premultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  const auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) | scale(argb & 0xFF);
}

// This inverts premultiply with rounding. The cap at 255 keeps a channel that exceeds its alpha
// from overflowing the byte: c=64 at a=128 gives (16320+64)/128 = 128. A clear pixel stays 0.
uint32_t unpremultiply(uint32_t pixel) {
  const uint32_t a = pixel >> 24;
  if (a == 255) return pixel;
  if (a == 0) return 0;
  const auto scale = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) | scale(pixel & 0xFF);
}

// This is true only when the transform leaves every colour channel untouched and just scales alpha
// by a factor in 0..1, with no offsets.
bool isAlphaOnly(const ColorTransform& ct) {
  return ct.redMultiplier == 1 && ct.greenMultiplier == 1 && ct.blueMultiplier == 1 && ct.redOffset == 0 &&
         ct.greenOffset == 0 && ct.blueOffset == 0 && ct.alphaOffset == 0 && ct.alphaMultiplier >= 0 &&
         ct.alphaMultiplier <= 1;
}

// Width and height come from the source, and the target's rows are written with its own stride.
// The flushes come before the raw data is touched, and the target is marked dirty afterwards, as
// cairo requires around direct pixel access.
void transformPixels(cairo_surface_t* source, cairo_surface_t* target, const ColorTransform& ct) {
  cairo_surface_flush(source);
  cairo_surface_flush(target);
  const int width = cairo_image_surface_get_width(source);
  const int height = cairo_image_surface_get_height(source);
  const int sourceStride = cairo_image_surface_get_stride(source);
  const int targetStride = cairo_image_surface_get_stride(target);
  const unsigned char* sourceData = cairo_image_surface_get_data(source);
  unsigned char* targetData = cairo_image_surface_get_data(target);
  if (!sourceData || !targetData) return;

  // One table per channel: an unpremultiplied value in, the clamped result out.
  std::array<uint8_t, 256> red, green, blue, alpha;
  // There are 256 entries per channel, so each pixel costs lookups instead of arithmetic. Each
  // entry is rounded to the nearest integer.
  for (int v = 0; v < 256; ++v) {
    const auto entry = [v](double multiplier, double offset) {
      return static_cast<uint8_t>(std::lround(channelOf(v, multiplier, offset)));
    };
    red[v] = entry(ct.redMultiplier, ct.redOffset);
    green[v] = entry(ct.greenMultiplier, ct.greenOffset);
    blue[v] = entry(ct.blueMultiplier, ct.blueOffset);
    alpha[v] = entry(ct.alphaMultiplier, ct.alphaOffset);
  }
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(sourceData + y * sourceStride);
    auto* out = reinterpret_cast<uint32_t*>(targetData + y * targetStride);
    for (int x = 0; x < width; ++x) {
      // For example, 0x80404040 unpremultiplies to 0x80808080. A red multiplier of 0.5 makes red
      // 0x40, and premultiplying gives (64*128+127)/255 = 0x20.
      const uint32_t pixel = unpremultiply(in[x]);
      const uint32_t a = alpha[pixel >> 24];
      const uint32_t argb = (a << 24) | (uint32_t(red[(pixel >> 16) & 0xFF]) << 16) |
                            (uint32_t(green[(pixel >> 8) & 0xFF]) << 8) | blue[pixel & 0xFF];
      out[x] = premultiply(argb);
    }
  }
  cairo_surface_mark_dirty(target);
}

}  // namespace platform
