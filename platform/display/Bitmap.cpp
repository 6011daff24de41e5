#include "platform/display/Bitmap.hpp"

#include <cmath>

#include "platform/display/Painting.hpp"

namespace platform {

Rectangle Bitmap::contentBounds() const {
  if (!bitmapData_) return {};
  return bitmapData_->rect();
}

void Bitmap::drawContent(const RenderState& state) const {
  if (!bitmapData_ || bitmapData_->width() == 0 || bitmapData_->height() == 0) return;
  cairo_t* cairo = state.cairo;
  const ColorTransform& ct = state.colorTransform;
  const bool fade = isAlphaOnly(ct);
  cairo_save(cairo);
  // An unscaled, unrotated picture lands on whole pixels, as pixel snapping
  // asks; it also lets cairo copy rows instead of sampling.
  const Matrix& m = state.matrix;
  if (pixelSnapping_ != PixelSnapping::NEVER && m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1) {
    cairo_matrix_t snapped;
    cairo_matrix_init_translate(&snapped, std::round(m.tx), std::round(m.ty));
    cairo_set_matrix(cairo, &snapped);
  }
  cairo_set_source_surface(cairo, fade ? bitmapData_->surface() : bitmapData_->surfaceUnder(ct), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cairo), bitmapFilter(smoothing_ || state.smoothing));
  cairo_rectangle(cairo, 0, 0, bitmapData_->width(), bitmapData_->height());
  if (fade && ct.alphaMultiplier < 1) {
    cairo_clip(cairo);
    cairo_paint_with_alpha(cairo, ct.alphaMultiplier);
  } else {
    cairo_fill(cairo);
  }
  cairo_restore(cairo);
}

}  // namespace platform
