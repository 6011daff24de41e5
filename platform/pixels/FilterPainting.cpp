/*
 * Applies a display object's bitmap filters in place to an ARGB32 image layer, in list order, and
 * tells how far they can spread beyond it. Blur is a separable box blur repeated up to three
 * times. The colour matrix works per pixel on values passed through unpremultiply and back through
 * premultiply. Shadows and glows lay a tinted, blurred copy of the layer's alpha under the layer
 * or in its place. Each pixel routine flushes the surface before touching its data and marks it
 * dirty afterwards.
 */
#include "platform/pixels/FilterPainting.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/pixels/Painting.hpp"

namespace platform {

namespace {

// One box-blur pass over a line of premultiplied pixels (`stride` apart),
// radius r, into a packed line.
void blurLine(const uint32_t* in, uint32_t* out, int count, int stride, int radius) {
  // A zero radius still copies the line, so the caller can always copy `out` back.
  if (radius <= 0 || count == 0) {
    for (int i = 0; i < count; ++i) out[i] = in[i * stride];
    return;
  }
  const int window = 2 * radius + 1;
  uint32_t sum[4] = {0, 0, 0, 0};
  // Pixels off either end count as zero while the divisor stays the full window, so edges fade
  // toward transparent. Subtraction adds uint32_t(-1) times the byte, which wraps back to an exact
  // difference because no sum ever goes below zero.
  const auto add = [&](int index, int sign) {
    if (index < 0 || index >= count) return;
    const uint32_t p = in[index * stride];
    for (int c = 0; c < 4; ++c) sum[c] += uint32_t(sign) * ((p >> (8 * c)) & 0xFF);
  };
  for (int i = -radius; i <= radius; ++i) add(i, 1);
  for (int i = 0; i < count; ++i) {
    uint32_t pixel = 0;
    // This is the rounded mean of the window. Radius 2 gives a window of 5, and a channel sum of
    // 1002 yields (1002 + 2) / 5 = 200.
    for (int c = 0; c < 4; ++c) pixel |= ((sum[c] + window / 2) / window) << (8 * c);
    out[i] = pixel;
    add(i - radius, -1);
    add(i + radius + 1, 1);
  }
}

void blur(cairo_surface_t* surface, double blurX, double blurY, int quality) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
  if (!data || width == 0 || height == 0) return;
  // A blurX of 4 gives radius 2, a five-pixel window. Radii are held to 255, and passes to three.
  const int rx = std::clamp(int(std::lround(blurX / 2)), 0, 255), ry = std::clamp(int(std::lround(blurY / 2)), 0, 255);
  // One scratch line serves both rows and columns, so it is sized to the longer side.
  std::vector<uint32_t> line(size_t(std::max(width, height)));
  for (int pass = 0; pass < std::clamp(quality, 1, 3); ++pass) {
    for (int y = 0; y < height && rx > 0; ++y) {
      uint32_t* row = data + size_t(y) * stride;
      blurLine(row, line.data(), width, 1, rx);
      std::memcpy(row, line.data(), size_t(width) * 4);
    }
    for (int x = 0; x < width && ry > 0; ++x) {
      blurLine(data + x, line.data(), height, stride, ry);
      for (int y = 0; y < height; ++y) data[size_t(y) * stride + x] = line[y];
    }
  }
  cairo_surface_mark_dirty(surface);
}

void colorMatrix(cairo_surface_t* surface, const std::vector<double>& m) {
  if (m.size() < 20) return;
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t& pixel = data[size_t(y) * stride + x];
      const uint32_t plain = unpremultiply(pixel);
      const double in[4] = {double((plain >> 16) & 0xFF), double((plain >> 8) & 0xFF), double(plain & 0xFF),
                            double(plain >> 24)};
      uint32_t out[4];
      for (int row = 0; row < 4; ++row) {
        const double* r = m.data() + row * 5;
        out[row] = uint32_t(
            std::clamp(std::lround(r[0] * in[0] + r[1] * in[1] + r[2] * in[2] + r[3] * in[3] + r[4]), 0L, 255L));
      }
      pixel = premultiply((out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2]);
    }
  }
  cairo_surface_mark_dirty(surface);
}

// A shadow or glow: the layer's alpha in one colour, blurred, moved, and
// laid beneath the layer (or in its place).
void shadow(cairo_surface_t* surface, const BitmapFilter& f, double dx, double dy) {
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  cairo_surface_t* shade = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cairo = cairo_create(shade);
  cairo_set_source_rgba(cairo, ((f.color >> 16) & 0xFF) / 255.0, ((f.color >> 8) & 0xFF) / 255.0,
                        (f.color & 0xFF) / 255.0, std::clamp(f.alpha * f.strength, 0.0, 1.0));
  // The layer's alpha, shifted by dx and dy, masks the flat colour, whose alpha is alpha times
  // strength held to 1.
  cairo_mask_surface(cairo, surface, dx, dy);
  cairo_destroy(cairo);
  blur(shade, f.blurX, f.blurY, f.quality);
  cairo = cairo_create(surface);
  // With knockout or hideObject set, the shade replaces the layer. Otherwise DEST_OVER slips the
  // shade beneath the layer's own pixels.
  if (f.knockout || f.hideObject) {
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  } else {
    cairo_set_operator(cairo, CAIRO_OPERATOR_DEST_OVER);
  }
  cairo_set_source_surface(cairo, shade, 0, 0);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  cairo_surface_destroy(shade);
}

}  // namespace

double filterReach(const std::vector<BitmapFilter>& filters) {
  double reach = 0;
  for (const BitmapFilter& f : filters) {
    if (f.kind == BitmapFilter::Kind::ColorMatrix) continue;
    // For example, blurX 4, blurY 6 and quality 2 give 6 * 2 / 2 + 1 = 7 pixels, and a drop shadow
    // at distance 4 adds 4 more, 11 in all. Colour matrices move no pixel, so they add nothing.
    reach += std::max(f.blurX, f.blurY) * std::clamp(f.quality, 1, 3) / 2 + 1;
    if (f.kind == BitmapFilter::Kind::DropShadow) reach += std::abs(f.distance);
  }
  return reach;
}

void applyFilters(cairo_surface_t* layer, const std::vector<BitmapFilter>& filters) {
  // Each filter works on what the ones before it left, so their order in the list matters.
  for (const BitmapFilter& f : filters) {
    switch (f.kind) {
      case BitmapFilter::Kind::Blur:
        blur(layer, f.blurX, f.blurY, f.quality);
        break;
      case BitmapFilter::Kind::ColorMatrix:
        colorMatrix(layer, f.matrix);
        break;
      case BitmapFilter::Kind::DropShadow: {
        // The angle is in degrees: 45 at distance 4 moves the shadow about 2.83 pixels right and
        // down.
        const double radians = f.angle * std::numbers::pi / 180;
        shadow(layer, f, f.distance * std::cos(radians), f.distance * std::sin(radians));
        break;
      }
      case BitmapFilter::Kind::Glow:
        shadow(layer, f, 0, 0);
        break;
    }
  }
}

}  // namespace platform
