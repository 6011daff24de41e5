#pragma once
// A smoothed picture drawn scaled (the stage in a window of another size),
// kept as the window pixels cairo gives for it while the picture, its matrix
// and the target's size stay the same: each drawing lays those pixels over
// the target, and only the first samples the picture.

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
  // rectangle that holds the picture's rectangle. Returns false, having
  // drawn nothing, otherwise. Only the painted area
  // (in the picture's pixels) can show. With `replaces` (an opaque picture,
  // drawn with cairo's SOURCE operator) the kept pixels replace the
  // target's, the half-clear samples at its edges included.
  bool draw(cairo_t* cairo, const BitmapData& picture, double alpha, const cairo_region_t* painted, bool replaces);

 private:
  cairo_surface_t* pixels_ = nullptr;  // the target's size, clear beyond the picture's rectangle
  std::weak_ptr<const BitmapData> picture_;  // weak: a picture freed is never taken for a new one
  uint64_t version_ = 0;
  cairo_matrix_t matrix_{};
  double offsetX_ = 0, offsetY_ = 0;  // the target's device offset
};

}  // namespace platform
