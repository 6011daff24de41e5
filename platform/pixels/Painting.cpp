#include "platform/pixels/Painting.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

void setCairoMatrix(cairo_t* cairo, const Matrix& m) {
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_set_matrix(cairo, &matrix);
}

namespace {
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

uint32_t premultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  const auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) | scale(argb & 0xFF);
}

namespace {
// Every unpremultiplied channel, by alpha and premultiplied value: the
// divisions of unpremultiplying done once, rather than three a pixel.
const uint8_t* unpremultipliedBy(uint32_t alpha) {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> values(256 * 256, 0);
    for (uint32_t a = 1; a < 256; ++a) {
      for (uint32_t c = 0; c < 256; ++c) values[a * 256 + c] = uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
    }
    return values;
  }();
  return table.data() + alpha * 256;
}
}  // namespace

uint32_t unpremultiply(uint32_t pixel) {
  const uint32_t a = pixel >> 24;
  if (a == 255) return pixel;
  if (a == 0) return 0;
  const uint8_t* scale = unpremultipliedBy(a);
  return (a << 24) | (uint32_t(scale[(pixel >> 16) & 0xFF]) << 16) | (uint32_t(scale[(pixel >> 8) & 0xFF]) << 8) |
         scale[pixel & 0xFF];
}

bool isAlphaOnly(const ColorTransform& ct) {
  return ct.redMultiplier == 1 && ct.greenMultiplier == 1 && ct.blueMultiplier == 1 && ct.redOffset == 0 &&
         ct.greenOffset == 0 && ct.blueOffset == 0 && ct.alphaOffset == 0 && ct.alphaMultiplier >= 0 &&
         ct.alphaMultiplier <= 1;
}

bool keepsClear(const ColorTransform& ct) { return ct.alphaOffset < 0.5; }

namespace {
bool shortcutsOn = true;
}  // namespace

void setDrawingShortcuts(bool enabled) { shortcutsOn = enabled; }
bool drawingShortcuts() { return shortcutsOn; }

namespace {

// A colour transform as tables: an unpremultiplied value in, the clamped
// result out, and for opaque pixels the results already premultiplied by
// the one alpha they all get, so that they need no division.
class PixelTransform {
 public:
  explicit PixelTransform(const ColorTransform& ct) {
    for (int v = 0; v < 256; ++v) {
      const auto entry = [v](double multiplier, double offset) {
        return static_cast<uint8_t>(std::lround(channelOf(v, multiplier, offset)));
      };
      red_[v] = entry(ct.redMultiplier, ct.redOffset);
      green_[v] = entry(ct.greenMultiplier, ct.greenOffset);
      blue_[v] = entry(ct.blueMultiplier, ct.blueOffset);
      alpha_[v] = entry(ct.alphaMultiplier, ct.alphaOffset);
    }
    opaqueAlpha_ = alpha_[255];
    for (int v = 0; v < 256; ++v) {
      redOpaque_[v] = ((red_[v] * opaqueAlpha_ + 127) / 255) << 16;
      greenOpaque_[v] = ((green_[v] * opaqueAlpha_ + 127) / 255) << 8;
      blueOpaque_[v] = (blue_[v] * opaqueAlpha_ + 127) / 255;
    }
    clearPixel_ =
        premultiply((uint32_t(alpha_[0]) << 24) | (uint32_t(red_[0]) << 16) | (uint32_t(green_[0]) << 8) | blue_[0]);
  }

  // A premultiplied pixel in, the transformed premultiplied pixel out.
  uint32_t operator()(uint32_t pixel) const {
    const uint32_t a = pixel >> 24;
    if (a == 255) {
      return (opaqueAlpha_ << 24) | redOpaque_[(pixel >> 16) & 0xFF] | greenOpaque_[(pixel >> 8) & 0xFF] |
             blueOpaque_[pixel & 0xFF];
    }
    if (a == 0) return clearPixel_;
    const uint8_t* plain = unpremultipliedBy(a);
    const uint32_t alpha = alpha_[a];
    if (alpha == 0) return 0;
    const auto scale = [alpha](uint32_t c) { return (c * alpha + 127) / 255; };
    return (alpha << 24) | (scale(red_[plain[(pixel >> 16) & 0xFF]]) << 16) |
           (scale(green_[plain[(pixel >> 8) & 0xFF]]) << 8) | scale(blue_[plain[pixel & 0xFF]]);
  }

  uint32_t opaqueAlpha() const { return opaqueAlpha_; }
  // The tables that give an opaque pixel's result: their three entries and
  // the alpha, ORed together.
  const uint32_t* redOpaque() const { return redOpaque_.data(); }
  const uint32_t* greenOpaque() const { return greenOpaque_.data(); }
  const uint32_t* blueOpaque() const { return blueOpaque_.data(); }

 private:
  std::array<uint8_t, 256> red_, green_, blue_, alpha_;
  std::array<uint32_t, 256> redOpaque_, greenOpaque_, blueOpaque_;
  uint32_t opaqueAlpha_ = 255;
  uint32_t clearPixel_ = 0;
};

// Calls rect(x0, y0, x1, y1) for each rectangle of the area cut to the
// size, or once for the whole size without an area.
template <typename Body>
void forEachRectangle(const cairo_region_t* area, int width, int height, Body rect) {
  if (!area) {
    rect(0, 0, width, height);
    return;
  }
  for (int i = 0, n = cairo_region_num_rectangles(area); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(area, i, &r);
    const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    const int x1 = std::min(width, r.x + r.width), y1 = std::min(height, r.y + r.height);
    if (x0 < x1 && y0 < y1) rect(x0, y0, x1, y1);
  }
}

}  // namespace

namespace {
// Transforms a run of opaque pixels (defined with the vector loops below).
void transformOpaque(const uint32_t* in, uint32_t* out, int count, const PixelTransform& transform);
}  // namespace

void transformPixels(cairo_surface_t* source, cairo_surface_t* target, const ColorTransform& ct,
                     const cairo_region_t* area) {
  cairo_surface_flush(source);
  cairo_surface_flush(target);
  const int width = cairo_image_surface_get_width(source);
  const int height = cairo_image_surface_get_height(source);
  const int sourceStride = cairo_image_surface_get_stride(source);
  const int targetStride = cairo_image_surface_get_stride(target);
  const unsigned char* sourceData = cairo_image_surface_get_data(source);
  unsigned char* targetData = cairo_image_surface_get_data(target);
  if (!sourceData || !targetData) return;
  const PixelTransform transform(ct);
  forEachRectangle(area, width, height, [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
      const auto* in = reinterpret_cast<const uint32_t*>(sourceData + size_t(y) * sourceStride);
      auto* out = reinterpret_cast<uint32_t*>(targetData + size_t(y) * targetStride);
      // A row of opaque pixels (most rows of a picture) by table alone.
      if (allOpaque(in + x0, x1 - x0)) {
        transformOpaque(in + x0, out + x0, x1 - x0, transform);
      } else {
        for (int x = x0; x < x1; ++x) out[x] = transform(in[x]);
      }
    }
  });
  cairo_surface_mark_dirty(target);
}

}  // namespace platform

namespace platform {

// The pixel loops are built for AVX-512, for AVX2 and for any x86-64 (GCC
// vectorises them only when asked for its full optimisation), and the copy
// for this processor is chosen when the program first draws. Loops of table
// look-ups are not built for AVX-512, where GCC makes each look-up a load of
// its own and they run slower than for AVX2. The choice is a table of
// function pointers, not the compiler's function clones: those need the
// loader's ifunc, which Windows programs lack.
#if defined(__clang__)
#define ZARVO_BASELINE_LOOPS
#define ZARVO_AVX2_LOOPS __attribute__((target("avx2")))
#define ZARVO_AVX512_LOOPS __attribute__((target("arch=x86-64-v4")))
#else
#define ZARVO_BASELINE_LOOPS __attribute__((optimize("O3")))
#define ZARVO_AVX2_LOOPS __attribute__((target("avx2"), optimize("O3")))
#define ZARVO_AVX512_LOOPS __attribute__((target("arch=x86-64-v4"), optimize("O3")))
#endif

namespace baseline_loops {
#define ZARVO_LOOPS ZARVO_BASELINE_LOOPS
#define ZARVO_TABLE_LOOPS ZARVO_BASELINE_LOOPS
#include "platform/pixels/PixelLoops.inc"
#undef ZARVO_LOOPS
#undef ZARVO_TABLE_LOOPS
}  // namespace baseline_loops

namespace avx2_loops {
#define ZARVO_LOOPS ZARVO_AVX2_LOOPS
#define ZARVO_TABLE_LOOPS ZARVO_AVX2_LOOPS
#include "platform/pixels/PixelLoops.inc"
#undef ZARVO_LOOPS
#undef ZARVO_TABLE_LOOPS
}  // namespace avx2_loops

namespace avx512_loops {
#define ZARVO_LOOPS ZARVO_AVX512_LOOPS
#define ZARVO_TABLE_LOOPS ZARVO_AVX2_LOOPS
#include "platform/pixels/PixelLoops.inc"
#undef ZARVO_LOOPS
#undef ZARVO_TABLE_LOOPS
}  // namespace avx512_loops

namespace {

// Whether this processor runs the AVX-512 copy (x86-64 level 4). clang's
// check knows the level's features, not the level.
bool runsX86_64_v4() {
#if defined(__clang__)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
#else
  return __builtin_cpu_supports("x86-64-v4") != 0;
#endif
}

const std::vector<PixelLoops>& copies() {
  static const std::vector<PixelLoops> all = [] {
    __builtin_cpu_init();
    std::vector<PixelLoops> built;
    built.push_back({"baseline", true, baseline_loops::allOpaque, baseline_loops::fadeOpaque,
                     baseline_loops::fadeOpaqueOver, baseline_loops::compositeOver,
                     baseline_loops::transformOpaqueRun});
    built.push_back({"avx2", __builtin_cpu_supports("avx2") != 0, avx2_loops::allOpaque, avx2_loops::fadeOpaque,
                     avx2_loops::fadeOpaqueOver, avx2_loops::compositeOver, avx2_loops::transformOpaqueRun});
    built.push_back({"x86_64_v4", runsX86_64_v4(), avx512_loops::allOpaque, avx512_loops::fadeOpaque,
                     avx512_loops::fadeOpaqueOver, avx512_loops::compositeOver, avx512_loops::transformOpaqueRun});
    return built;
  }();
  return all;
}

// The copy in use: the last one this processor runs, unless a test chose.
std::atomic<const PixelLoops*>& loopsInUse() {
  static std::atomic<const PixelLoops*> chosen = [] {
    const PixelLoops* best = nullptr;
    for (const PixelLoops& copy : copies()) {
      if (copy.runsHere) best = &copy;
    }
    return best;
  }();
  return chosen;
}

const PixelLoops& loops() { return *loopsInUse().load(std::memory_order_relaxed); }

}  // namespace

const std::vector<PixelLoops>& builtPixelLoops() { return copies(); }
const PixelLoops& pixelLoops() { return loops(); }
void usePixelLoops(const PixelLoops& copy) { loopsInUse().store(&copy, std::memory_order_relaxed); }

bool allOpaque(const uint32_t* pixels, int count) { return loops().allOpaque(pixels, count); }

void fadeOpaque(const uint32_t* source, uint32_t* target, int count, uint32_t alpha) {
  loops().fadeOpaque(source, target, count, alpha);
}

void fadeOpaqueOver(const uint32_t* above, const uint32_t* beneath, uint32_t* target, int count, uint32_t alpha) {
  loops().fadeOpaqueOver(above, beneath, target, count, alpha);
}

void compositeOver(const uint32_t* source, uint32_t* target, int count, uint32_t alpha) {
  loops().compositeOver(source, target, count, alpha);
}

namespace {

void transformOpaque(const uint32_t* in, uint32_t* out, int count, const PixelTransform& transform) {
  loops().transformOpaqueRun(in, out, count, transform.redOpaque(), transform.greenOpaque(), transform.blueOpaque(),
                             transform.opaqueAlpha() << 24);
}

// The pixel as compositeOver lays it over another at full alpha.
inline uint32_t overPixel(uint32_t in, uint32_t out) {
  const uint32_t inverse = 255 - (in >> 24);
  uint32_t rb = (out & 0xFF00FFu) * inverse + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  uint32_t ag = ((out >> 8) & 0xFF00FFu) * inverse + 0x800080u;
  ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  return in + (rb | ag);
}

// An opacity of 0..1 as the byte that pictures are laid over with, made as
// cairo makes it: a 16-bit value, rounded, of which the high byte.
uint32_t opacityByte(double alpha) { return uint32_t(std::clamp(alpha, 0.0, 1.0) * 65535.0 + 0.5) >> 8; }

// A row of a picture laid over the target at alpha (0..255): an opaque
// picture is copied at full alpha, and faded without looking for spans.
void layRow(const uint32_t* from, uint32_t* to, int count, uint32_t alpha, bool pictureOpaque) {
  if (pictureOpaque && alpha == 255) {
    std::memcpy(to, from, size_t(count) * 4);
  } else if (pictureOpaque) {
    fadeOpaque(from, to, count, alpha);
  } else {
    compositeOver(from, to, count, alpha);
  }
}

}  // namespace

Clip clipRectangle(cairo_t* cairo, double& x0, double& y0, double& x1, double& y1) {
  cairo_save(cairo);
  cairo_identity_matrix(cairo);
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cairo);
  cairo_restore(cairo);
  Clip result = Clip::complex;
  x0 = y0 = -1e9;
  x1 = y1 = 1e9;
  if (clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 0) {
    result = Clip::empty;
  } else if (clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 1) {
    const cairo_rectangle_t& r = clips->rectangles[0];
    x0 = r.x;
    y0 = r.y;
    x1 = r.x + r.width;
    y1 = r.y + r.height;
    const bool aligned = x0 == std::floor(x0) && y0 == std::floor(y0) && x1 == std::floor(x1) && y1 == std::floor(y1);
    result = aligned ? Clip::rectangle : Clip::complex;
  }
  cairo_rectangle_list_destroy(clips);
  return result;
}

namespace {

// The common part of drawing a picture by hand (see blitPicture): when the
// case holds, calls row(from, to, count) for each run of picture pixels and
// the target pixels they land on, and gives true.
template <typename Row>
bool blitRows(cairo_t* cairo, cairo_surface_t* picture, const cairo_region_t* area, Row row) {
  if (cairo_get_operator(cairo) != CAIRO_OPERATOR_OVER) return false;
  cairo_matrix_t m;
  cairo_get_matrix(cairo, &m);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::floor(m.x0) || m.y0 != std::floor(m.y0)) {
    return false;
  }
  cairo_surface_t* target = cairo_get_group_target(cairo);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32 ||
      cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32) {
    return false;
  }
  // The clip must be one rectangle (or none), in device pixels.
  double clipX0, clipY0, clipX1, clipY1;
  switch (clipRectangle(cairo, clipX0, clipY0, clipX1, clipY1)) {
    case Clip::complex:
      return false;
    case Clip::empty:
      return true;
    case Clip::rectangle:
      break;
  }

  double offsetX = 0, offsetY = 0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
  // The picture's rectangle in device pixels, cut to the clip and then to the
  // target surface (in its own pixels).
  const double left = std::max(m.x0, clipX0) + offsetX, top = std::max(m.y0, clipY0) + offsetY;
  const double right = std::min(m.x0 + width, clipX1) + offsetX, bottom = std::min(m.y0 + height, clipY1) + offsetY;
  const int x0 = int(std::max(0.0, left)), y0 = int(std::max(0.0, top));
  const int x1 = int(std::min<double>(cairo_image_surface_get_width(target), right));
  const int y1 = int(std::min<double>(cairo_image_surface_get_height(target), bottom));
  if (x1 <= x0 || y1 <= y0) return true;

  cairo_surface_flush(picture);
  cairo_surface_flush(target);
  const unsigned char* in = cairo_image_surface_get_data(picture);
  unsigned char* out = cairo_image_surface_get_data(target);
  if (!in || !out) return false;
  const int inStride = cairo_image_surface_get_stride(picture), outStride = cairo_image_surface_get_stride(target);
  // The picture's pixel that lands on target pixel (0, 0).
  const int shiftX = int(m.x0 + offsetX), shiftY = int(m.y0 + offsetY);
  // The area in target pixels, cut to what the picture reaches.
  forEachRectangle(area, width, height, [&](int px0, int py0, int px1, int py1) {
    const int runX0 = std::max(x0, px0 + shiftX), runY0 = std::max(y0, py0 + shiftY);
    const int runX1 = std::min(x1, px1 + shiftX), runY1 = std::min(y1, py1 + shiftY);
    for (int y = runY0; y < runY1; ++y) {
      row(reinterpret_cast<const uint32_t*>(in + size_t(y - shiftY) * inStride) + (runX0 - shiftX),
          reinterpret_cast<uint32_t*>(out + size_t(y) * outStride) + runX0, runX1 - runX0);
    }
  });
  cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
  return true;
}

}  // namespace

bool onWholePixel(double v, double& rounded) {
  rounded = std::round(v);
  return std::abs(v - rounded) < 1e-6 && std::abs(rounded) < 1e9;
}

double nearestSampleMargin(double reach) { return (reach + 8) / 65536.0; }

bool nearestSamples(int first, int last, double offset, double scale, int size, double margin,
                    std::vector<int>& samples) {
  samples.resize(size_t(std::max(0, last - first)));
  for (int d = first; d < last; ++d) {
    const double at = (d + 0.5 - offset) / scale;
    const double whole = std::floor(at);
    if (at - whole < margin || whole + 1 - at < margin || whole < 0 || whole >= size) return false;
    samples[size_t(d - first)] = int(whole);
  }
  return true;
}

namespace {

// blitScaled, and with `beneath` (an opaque picture of the same size) the
// drawing of that picture at full alpha first, blended with the picture's
// fade in one pass.
bool blitScaledOver(cairo_t* cairo, cairo_surface_t* picture, double alpha, bool pictureOpaque,
                    const cairo_region_t* area, cairo_surface_t* beneath) {
  if (cairo_get_operator(cairo) != CAIRO_OPERATOR_OVER) return false;
  cairo_matrix_t m;
  cairo_get_matrix(cairo, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return false;
  cairo_surface_t* target = cairo_get_group_target(cairo);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32 ||
      cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32) {
    return false;
  }
  const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
  const int targetWidth = cairo_image_surface_get_width(target), targetHeight = cairo_image_surface_get_height(target);
  // The picture's rectangle must land on whole device pixels, so that
  // every pixel it touches is covered whole.
  double left, top, right, bottom;
  if (!onWholePixel(m.x0, left) || !onWholePixel(m.y0, top) || !onWholePixel(m.x0 + m.xx * width, right) ||
      !onWholePixel(m.y0 + m.yy * height, bottom)) {
    return false;
  }
  double clipX0, clipY0, clipX1, clipY1;
  switch (clipRectangle(cairo, clipX0, clipY0, clipX1, clipY1)) {
    case Clip::complex:
      return false;
    case Clip::empty:
      return true;
    case Clip::rectangle:
      break;
  }
  double offsetX = 0, offsetY = 0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  // Device pixels [x0, x1) x [y0, y1) receive the picture.
  const int x0 = int(std::max({left, clipX0, -offsetX})), y0 = int(std::max({top, clipY0, -offsetY}));
  const int x1 = int(std::min({right, clipX1, targetWidth - offsetX}));
  const int y1 = int(std::min({bottom, clipY1, targetHeight - offsetY}));
  if (x1 <= x0 || y1 <= y0) return true;
  // cairo's own rounding of a paint's opacity: to 16 bits, then the top 8.
  const uint32_t alpha255 = uint32_t(std::clamp(alpha, 0.0, 1.0) * 65535.0 + 0.5) >> 8;
  if (alpha255 == 0 && !beneath) return true;
  // The error grows with the coordinates of the pixels drawn, which lie on
  // the picture's rectangle: measured from it (and the target's offset), the
  // test does not depend on the clip (PictureDrawing::
  // drawsExactlyUnderPixelClip makes it too, for a target without an offset).
  const double reach =
      std::max({std::abs(left), std::abs(right), std::abs(top), std::abs(bottom), std::abs(left + offsetX),
                std::abs(right + offsetX), std::abs(top + offsetY), std::abs(bottom + offsetY)});
  const double margin = nearestSampleMargin(reach);
  thread_local std::vector<int> columns, rows;
  thread_local std::vector<uint32_t> line, lineBeneath;
  if (!nearestSamples(x0, x1, m.x0, m.xx, width, margin, columns) ||
      !nearestSamples(y0, y1, m.y0, m.yy, height, margin, rows)) {
    return false;
  }

  cairo_surface_flush(picture);
  cairo_surface_flush(target);
  const unsigned char* in = cairo_image_surface_get_data(picture);
  unsigned char* out = cairo_image_surface_get_data(target);
  const unsigned char* under = beneath ? cairo_image_surface_get_data(beneath) : nullptr;
  if (!in || !out || (beneath && !under)) return false;
  const int inStride = cairo_image_surface_get_stride(picture), outStride = cairo_image_surface_get_stride(target);
  const int underStride = beneath ? cairo_image_surface_get_stride(beneath) : 0;
  const int shiftX = int(offsetX), shiftY = int(offsetY);
  line.resize(size_t(x1 - x0));
  lineBeneath.resize(beneath ? line.size() : 0);
  // Each painted rectangle as the device pixels that sample it.
  forEachRectangle(area, width, height, [&](int px0, int py0, int px1, int py1) {
    const auto firstAt = [](const std::vector<int>& samples, int value) {
      return int(std::lower_bound(samples.begin(), samples.end(), value) - samples.begin());
    };
    const int c0 = firstAt(columns, px0), c1 = firstAt(columns, px1);
    const int r0 = firstAt(rows, py0), r1 = firstAt(rows, py1);
    if (c1 <= c0) return;
    int lastRow = -1;
    for (int r = r0; r < r1; ++r) {
      uint32_t* to = reinterpret_cast<uint32_t*>(out + size_t(y0 + r + shiftY) * outStride) + (x0 + c0 + shiftX);
      if (rows[size_t(r)] != lastRow) {
        lastRow = rows[size_t(r)];
        const auto* from = reinterpret_cast<const uint32_t*>(in + size_t(lastRow) * inStride);
        for (int c = c0; c < c1; ++c) line[size_t(c)] = from[columns[size_t(c)]];
        if (beneath) {
          const auto* fromBeneath = reinterpret_cast<const uint32_t*>(under + size_t(lastRow) * underStride);
          for (int c = c0; c < c1; ++c) lineBeneath[size_t(c)] = fromBeneath[columns[size_t(c)]];
        }
      }
      if (beneath) {
        fadeOpaqueOver(line.data() + c0, lineBeneath.data() + c0, to, c1 - c0, alpha255);
      } else {
        layRow(line.data() + c0, to, c1 - c0, alpha255, pictureOpaque);
      }
    }
  });
  cairo_surface_mark_dirty_rectangle(target, x0 + shiftX, y0 + shiftY, x1 - x0, y1 - y0);
  return true;
}

}  // namespace

bool blitScaled(cairo_t* cairo, cairo_surface_t* picture, double alpha, bool pictureOpaque,
                const cairo_region_t* area) {
  return blitScaledOver(cairo, picture, alpha, pictureOpaque, area, nullptr);
}

bool blitPicture(cairo_t* cairo, cairo_surface_t* picture, double alpha, bool pictureOpaque,
                 const cairo_region_t* area) {
  const uint32_t alpha255 = opacityByte(alpha);
  if (alpha255 == 0) return cairo_get_operator(cairo) == CAIRO_OPERATOR_OVER;
  return blitRows(cairo, picture, area, [&](const uint32_t* from, uint32_t* to, int count) {
    layRow(from, to, count, alpha255, pictureOpaque);
  });
}

bool blitFadeOver(cairo_t* cairo, cairo_surface_t* beneath, cairo_surface_t* above, double alpha, bool scaled) {
  const int width = cairo_image_surface_get_width(above), height = cairo_image_surface_get_height(above);
  if (cairo_image_surface_get_format(beneath) != CAIRO_FORMAT_ARGB32 ||
      cairo_image_surface_get_width(beneath) != width || cairo_image_surface_get_height(beneath) != height) {
    return false;
  }
  cairo_matrix_t m;
  cairo_get_matrix(cairo, &m);
  if (m.xx != 1 || m.yy != 1) return scaled && blitScaledOver(cairo, above, alpha, true, nullptr, beneath);
  cairo_surface_flush(beneath);
  const unsigned char* under = cairo_image_surface_get_data(beneath);
  const unsigned char* over = cairo_image_surface_get_data(above);
  if (!under || !over) return false;
  const int underStride = cairo_image_surface_get_stride(beneath), overStride = cairo_image_surface_get_stride(above);
  const uint32_t alpha255 = opacityByte(alpha);
  return blitRows(cairo, above, nullptr, [&](const uint32_t* from, uint32_t* to, int count) {
    // The pixel of the picture beneath at the same place as `from`.
    const auto offset = size_t(reinterpret_cast<const unsigned char*>(from) - over);
    const auto* fromBeneath = reinterpret_cast<const uint32_t*>(
        under + offset / size_t(overStride) * size_t(underStride) + offset % size_t(overStride));
    if (alpha255 == 255) {
      std::memcpy(to, from, size_t(count) * 4);
    } else if (alpha255 == 0) {
      std::memcpy(to, fromBeneath, size_t(count) * 4);
    } else {
      fadeOpaqueOver(from, fromBeneath, to, count, alpha255);
    }
  });
}

bool blitTransformed(cairo_t* cairo, cairo_surface_t* picture, const ColorTransform& ct, const cairo_region_t* area) {
  const PixelTransform transform(ct);
  thread_local std::vector<uint32_t> line;
  return blitRows(cairo, picture, area, [&](const uint32_t* from, uint32_t* to, int count) {
    // A row of opaque pixels (most rows of a picture) by table alone, and
    // laid over as compositeOver lays the transformed pixels.
    if (allOpaque(from, count)) {
      line.resize(size_t(count));
      transformOpaque(from, line.data(), count, transform);
      compositeOver(line.data(), to, count, 255);
      return;
    }
    for (int i = 0; i < count; ++i) {
      const uint32_t pixel = transform(from[i]);
      const uint32_t a = pixel >> 24;
      if (a == 255) {
        to[i] = pixel;
      } else if (pixel != 0) {
        to[i] = overPixel(pixel, to[i]);
      }
    }
  });
}

}  // namespace platform
