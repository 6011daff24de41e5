#pragma once
// A large smoothed picture drawn scaled (the stage in a window of another
// size), kept as the window pixels cairo gives for it while the picture, its
// matrix and the target's size stay the same: each later drawing lays those
// pixels over the target instead of sampling the picture again.
//
// The memory of the kept pixels (a window-size surface) is made on a thread
// of its own: the first touch of that many fresh pages costs more than a
// pass on some machines. Until it is ready the picture is drawn by cairo as
// without the cache, and the pixels are kept at the first drawing after.
// Work done ahead never fails the game: when the memory cannot be had there,
// the picture goes on being drawn by cairo, and the memory is asked for
// again when the picture or its place changes.

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/geom/Matrix.hpp"
#include "platform/pixels/BitmapData.hpp"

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
  // rectangle that holds the picture's rectangle (any once the pixels are
  // kept), the picture covers a
  // quarter of the target or more, and it was drawn the same way the time
  // before. Returns false, having drawn nothing, otherwise. Only the painted area
  // (in the picture's pixels) can show. The kept pixels are laid over the
  // target, the half-clear samples at its edges included.
  bool draw(cairo_t* cairo, const BitmapData& picture, double alpha, const cairo_region_t* painted);
  // Whether pixels of the picture at this placement are kept, from a
  // drawing of its whole rectangle: the next drawing there, on the same
  // target, lays them under any clip, which gives every pixel the same value
  // as the whole drawing.
  bool holds(const BitmapData& picture, const Matrix& placement) const;

  // For tests: waits until no memory is being made ahead, or until the
  // deadline; whether none is. While held, memory asked for is not made
  // (a test sees the drawings before it is ready); while failing, making
  // it fails as when no memory can be had.
  static bool waitUntilIdle(std::chrono::steady_clock::time_point deadline);
  static void holdWorkAhead(bool held);
  static void failWorkAhead(bool failing);

 private:
  class Ahead;
  struct Surface;  // a surface made ahead, handed over once ready
  // The kept pixels' surface, of the target's size: taken when made ahead,
  // else asked for; false while it is not ready.
  bool takeSurface(int width, int height);

  cairo_surface_t* pixels_ = nullptr;        // the target's size, clear beyond the picture's rectangle
  std::weak_ptr<const BitmapData> picture_;  // weak: a picture freed is never taken for a new one
  uint64_t version_ = 0;
  cairo_matrix_t matrix_{};
  int targetWidth_ = 0, targetHeight_ = 0;
  double offsetX_ = 0, offsetY_ = 0;  // the target's device offset
  bool kept_ = false;                 // pixels_ holds the drawing the fields above describe
  std::shared_ptr<Surface> asked_;    // being made ahead
  bool refused_ = false;              // no memory ahead for this drawing: cairo draws it
};

}  // namespace platform
