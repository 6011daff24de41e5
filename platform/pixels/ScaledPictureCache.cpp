#include "platform/pixels/ScaledPictureCache.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/core/WorkerThread.hpp"
#include "platform/pixels/Painting.hpp"

namespace platform {

struct ScaledPictureCache::Surface {
  int width = 0, height = 0;
  bool ready = false;                 // under Ahead's lock
  cairo_surface_t* pixels = nullptr;  // null once ready when it could not be made
  ~Surface() {
    if (pixels) cairo_surface_destroy(pixels);
  }
};

// Surfaces made ahead, one after another, on a worker of their own: a
// surface is wanted at the next drawing, and must not wait behind pictures.
class ScaledPictureCache::Ahead {
 public:
  static Ahead& shared() {
    static Ahead instance;
    return instance;
  }

  // False when the work cannot even be queued (no memory, no thread). The
  // job holds the surface, so a surface nobody waits for any more is freed
  // on the worker.
  bool add(const std::shared_ptr<Surface>& surface) {
    return worker_.addOnce([this, surface] { makeFor(*surface); });
  }

  // Whether the surface is ready (made, or refused).
  bool ready(const Surface& surface) {
    std::lock_guard<std::mutex> hold(lock_);
    return surface.ready;
  }

  bool waitUntilIdle(std::chrono::steady_clock::time_point deadline) { return worker_.waitUntilIdle(deadline); }

  void hold(bool held) { worker_.hold(held); }

  void fail(bool failing) {
    std::lock_guard<std::mutex> hold(lock_);
    failing_ = failing;
  }

 private:
  // On the worker. Nothing but the worker touches a surface that is not ready.
  void makeFor(Surface& surface) {
    bool failing;
    {
      std::lock_guard<std::mutex> hold(lock_);
      failing = failing_;
    }
    cairo_surface_t* pixels = failing ? nullptr : make(surface.width, surface.height);
    std::lock_guard<std::mutex> hold(lock_);
    surface.pixels = pixels;
    surface.ready = true;
  }

  // Every page written once, here rather than in a pass.
  static cairo_surface_t* make(int width, int height) {
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(pixels);
      return nullptr;
    }
    cairo_surface_flush(pixels);
    std::memset(cairo_image_surface_get_data(pixels), 0, size_t(cairo_image_surface_get_stride(pixels)) * height);
    cairo_surface_mark_dirty(pixels);
    return pixels;
  }

  std::mutex lock_;
  bool failing_ = false;
  WorkerThread worker_;  // last: its thread ends before the rest goes
};

ScaledPictureCache::~ScaledPictureCache() {
  if (pixels_) cairo_surface_destroy(pixels_);
}

bool ScaledPictureCache::waitUntilIdle(std::chrono::steady_clock::time_point deadline) {
  return Ahead::shared().waitUntilIdle(deadline);
}

void ScaledPictureCache::holdWorkAhead(bool held) { Ahead::shared().hold(held); }

void ScaledPictureCache::failWorkAhead(bool failing) { Ahead::shared().fail(failing); }

bool ScaledPictureCache::takeSurface(int width, int height) {
  if (refused_) return false;
  if (asked_ && (asked_->width != width || asked_->height != height)) asked_.reset();
  if (!asked_) {
    auto surface = std::make_shared<Surface>();
    surface->width = width;
    surface->height = height;
    if (!Ahead::shared().add(surface)) {
      refused_ = true;
      return false;
    }
    asked_ = std::move(surface);
    return false;
  }
  if (!Ahead::shared().ready(*asked_)) return false;
  pixels_ = std::exchange(asked_->pixels, nullptr);
  asked_.reset();
  if (!pixels_) refused_ = true;
  return pixels_ != nullptr;
}

bool ScaledPictureCache::holds(const BitmapData& picture, const Matrix& placement) const {
  return kept_ && !picture_.expired() && picture_.lock().get() == &picture && version_ == picture.version() &&
         placement.b == 0 && placement.c == 0 && matrix_.xx == placement.a && matrix_.yy == placement.d &&
         matrix_.x0 == placement.tx && matrix_.y0 == placement.ty;
}

bool ScaledPictureCache::draw(cairo_t* cairo, const BitmapData& picture, double alpha, const cairo_region_t* painted) {
  if (cairo_get_operator(cairo) != CAIRO_OPERATOR_OVER) return false;
  cairo_matrix_t m;
  cairo_get_matrix(cairo, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return false;
  cairo_surface_t* target = cairo_get_group_target(cairo);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
    return false;
  }
  const int width = picture.width(), height = picture.height();
  double left, top, right, bottom;
  if (!onWholePixel(m.x0, left) || !onWholePixel(m.y0, top) || !onWholePixel(m.x0 + m.xx * width, right) ||
      !onWholePixel(m.y0 + m.yy * height, bottom) || right - left > BitmapData::maxSide ||
      bottom - top > BitmapData::maxSide) {
    return false;
  }
  double clipX0, clipY0, clipX1, clipY1;
  if (clipRectangle(cairo, clipX0, clipY0, clipX1, clipY1) != Clip::rectangle) return false;
  // pixman's sample positions are set from the middle of the area drawn:
  // the kept pixels are those of a drawing of the whole rectangle, so the
  // rectangle must lie inside the target, and inside the clip while they
  // are made. Once made they are laid under any clip.
  double offsetX = 0, offsetY = 0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  if (left < -offsetX || top < -offsetY || right > cairo_image_surface_get_width(target) - offsetX ||
      bottom > cairo_image_surface_get_height(target) - offsetY) {
    return false;
  }
  const bool insideClip = left >= clipX0 && top >= clipY0 && right <= clipX1 && bottom <= clipY1;
  // The kept pixels are those of the very drawing cairo would make here, of
  // the whole rectangle over clear pixels, on a surface of the target's size
  // and offset: any other placing could move pixman's sample positions.
  const int targetWidth = cairo_image_surface_get_width(target), targetHeight = cairo_image_surface_get_height(target);
  // Worth keeping only for a large picture, and only once it was drawn the
  // same way twice in a row: one that moves or changes at every drawing (a
  // bar that grows) is drawn by cairo at once.
  if ((right - left) * (bottom - top) * 4 < double(targetWidth) * targetHeight) return false;
  const bool same = !picture_.expired() && picture_.lock().get() == &picture && version_ == picture.version() &&
                    matrix_.xx == m.xx && matrix_.yy == m.yy && matrix_.x0 == m.x0 && matrix_.y0 == m.y0 &&
                    targetWidth_ == targetWidth && targetHeight_ == targetHeight && offsetX_ == offsetX &&
                    offsetY_ == offsetY;
  if (!same) {
    picture_ = picture.weak_from_this();
    version_ = picture.version();
    matrix_ = m;
    targetWidth_ = targetWidth;
    targetHeight_ = targetHeight;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    kept_ = false;
    refused_ = false;
    return false;
  }
  if (!kept_) {
    if (!insideClip) return false;
    if (pixels_ && (cairo_image_surface_get_width(pixels_) != targetWidth ||
                    cairo_image_surface_get_height(pixels_) != targetHeight)) {
      cairo_surface_destroy(pixels_);
      pixels_ = nullptr;
    }
    // Until the memory made ahead is ready, cairo draws the picture.
    if (!pixels_ && !takeSurface(targetWidth, targetHeight)) return false;
    cairo_surface_set_device_offset(pixels_, offsetX, offsetY);
    cairo_t* cache = cairo_create(pixels_);
    cairo_set_operator(cache, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cache);
    cairo_set_operator(cache, CAIRO_OPERATOR_OVER);
    cairo_set_matrix(cache, &m);
    cairo_set_source_surface(cache, picture.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cache), bitmapFilter(true));
    cairo_rectangle(cache, 0, 0, width, height);
    cairo_fill(cache);
    cairo_destroy(cache);
    cairo_surface_flush(pixels_);
    kept_ = true;
  }
  // cairo's own rounding of a paint's opacity: to 16 bits, then the top 8.
  const uint32_t alpha255 = uint32_t(std::clamp(alpha, 0.0, 1.0) * 65535.0 + 0.5) >> 8;
  if (alpha255 == 0) return true;
  // Window pixels that can receive anything: the kept rectangle, the clip,
  // the target, and each painted rectangle (grown by the pixel smoothing
  // reads beside it, and one more) mapped to the window.
  const double x0 = std::max({left, clipX0, -offsetX}), y0 = std::max({top, clipY0, -offsetY});
  const double x1 = std::min({right, clipX1, cairo_image_surface_get_width(target) - offsetX});
  const double y1 = std::min({bottom, clipY1, cairo_image_surface_get_height(target) - offsetY});
  if (x1 <= x0 || y1 <= y0) return true;
  cairo_surface_flush(target);
  unsigned char* out = cairo_image_surface_get_data(target);
  const unsigned char* in = cairo_image_surface_get_data(pixels_);
  if (!out || !in) return false;
  const int outStride = cairo_image_surface_get_stride(target), inStride = cairo_image_surface_get_stride(pixels_);
  const auto layOver = [&](double ax0, double ay0, double ax1, double ay1) {
    const int rx0 = int(std::max(ax0, x0)), ry0 = int(std::max(ay0, y0));
    const int rx1 = int(std::min(ax1, x1)), ry1 = int(std::min(ay1, y1));
    for (int y = ry0; y < ry1; ++y) {
      const auto* from =
          reinterpret_cast<const uint32_t*>(in + size_t(y + int(offsetY)) * inStride) + (rx0 + int(offsetX));
      auto* to = reinterpret_cast<uint32_t*>(out + size_t(y + int(offsetY)) * outStride) + (rx0 + int(offsetX));
      if (rx1 <= rx0) continue;
      compositeOver(from, to, rx1 - rx0, alpha255);
    }
  };
  if (!painted) {
    layOver(x0, y0, x1, y1);
  } else {
    cairo_region_t* reached = cairo_region_create();
    for (int i = 0, n = cairo_region_num_rectangles(painted); i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(painted, i, &r);
      const cairo_rectangle_int_t box{
          int(std::floor(m.x0 + (r.x - 1) * m.xx)) - 1, int(std::floor(m.y0 + (r.y - 1) * m.yy)) - 1,
          int(std::ceil(m.xx * (r.width + 2))) + 3, int(std::ceil(m.yy * (r.height + 2))) + 3};
      cairo_region_union_rectangle(reached, &box);
    }
    for (int i = 0, n = cairo_region_num_rectangles(reached); i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(reached, i, &r);
      layOver(r.x, r.y, double(r.x) + r.width, double(r.y) + r.height);
    }
    cairo_region_destroy(reached);
  }
  cairo_surface_mark_dirty_rectangle(target, int(x0 + offsetX), int(y0 + offsetY), int(x1 - x0), int(y1 - y0));
  return true;
}

}  // namespace platform
