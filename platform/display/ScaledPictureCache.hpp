#pragma once
// A large smoothed picture drawn scaled (the stage in a window of another
// size), kept as the window pixels cairo gives for it while the picture, its
// matrix and the target's size stay the same: each later drawing lays those
// pixels over the target instead of sampling the picture again.

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "platform/display/BitmapData.hpp"

namespace platform {

class ScaledPictureCache {
 public:
  ScaledPictureCache() = default;
  ~ScaledPictureCache();
  ScaledPictureCache(const ScaledPictureCache&) = delete;
  ScaledPictureCache& operator=(const ScaledPictureCache&) = delete;

  // Draws the picture as Bitmap draws a smoothed picture (OVER, at an
  // opacity of 0..1) at the context's matrix, when that matrix scales
  // without turning onto whole pixels, the clip is one whole-pixel
  // rectangle that holds the picture's rectangle, the picture covers a
  // quarter of the target or more, and it was drawn the same way the time
  // before. Returns false, having drawn nothing, otherwise. Only the painted area
  // (in the picture's pixels) can show. The kept pixels are laid over the
  // target, the half-clear samples at its edges included.
  bool draw(cairo_t* cairo, const BitmapData& picture, double alpha, const cairo_region_t* painted);

 private:
  cairo_surface_t* pixels_ = nullptr;        // the target's size, clear beyond the picture's rectangle
  std::weak_ptr<const BitmapData> picture_;  // weak: a picture freed is never taken for a new one
  uint64_t version_ = 0;
  cairo_matrix_t matrix_{};
  int targetWidth_ = 0, targetHeight_ = 0;
  double offsetX_ = 0, offsetY_ = 0;  // the target's device offset
  bool kept_ = false;                 // pixels_ holds the drawing the fields above describe
};

}  // namespace platform
