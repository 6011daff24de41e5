#include "platform/display/Bitmap.hpp"

#include <cmath>

#include "platform/display/Painting.hpp"

namespace platform {

Rectangle Bitmap::contentBounds() const {
  if (!bitmapData_) return {};
  return bitmapData_->rect();
}

namespace {
// Whether the transform leaves a fully opaque pixel fully opaque.
bool keepsOpaque(const ColorTransform& ct) { return ct.alphaMultiplier >= 1 && ct.alphaOffset >= 0; }

bool snaps(PixelSnapping snapping, const Matrix& m) {
  return snapping != PixelSnapping::NEVER && m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1;
}
}  // namespace

bool Bitmap::coversOpaquely(const Matrix& m, const ColorTransform& ct, const Rectangle& area) const {
  if (!bitmapData_ || !keepsOpaque(ct) || m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) return false;
  if (!bitmapData_->isOpaque()) return false;
  const bool snapped = snaps(pixelSnapping_, m);
  const double left = snapped ? std::round(m.tx) : m.tx, top = snapped ? std::round(m.ty) : m.ty;
  return left <= area.x && top <= area.y && left + bitmapData_->width() * m.a >= area.right() &&
         top + bitmapData_->height() * m.d >= area.bottom();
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
  if (snaps(pixelSnapping_, m)) {
    cairo_matrix_t snapped;
    cairo_matrix_init_translate(&snapped, std::round(m.tx), std::round(m.ty));
    cairo_set_matrix(cairo, &snapped);
  }
  cairo_surface_t* pixels = fade ? bitmapData_->surface() : bitmapData_->surfaceUnder(ct);
  const bool opaque = fade && keepsOpaque(ct) && bitmapData_->isOpaque();
  if (blitPicture(cairo, pixels, fade ? ct.alphaMultiplier : 1.0, opaque)) {
    cairo_restore(cairo);
    return;
  }
  cairo_set_source_surface(cairo, pixels, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cairo), bitmapFilter(smoothing_ || state.smoothing));
  cairo_rectangle(cairo, 0, 0, bitmapData_->width(), bitmapData_->height());
  // An opaque picture replaces what lies beneath it: copying is the same as
  // laying it over, and much cheaper.
  if (opaque) cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  if (fade && ct.alphaMultiplier < 1) {
    cairo_clip(cairo);
    cairo_paint_with_alpha(cairo, ct.alphaMultiplier);
  } else {
    cairo_fill(cairo);
  }
  cairo_restore(cairo);
}

}  // namespace platform
