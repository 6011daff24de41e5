#include "platform/display/Bitmap.hpp"

#include <algorithm>
#include <cmath>

#include "platform/pixels/Painting.hpp"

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
  const int width = bitmapData_->width(), height = bitmapData_->height();
  if (left > area.x || top > area.y || left + width * m.a < area.right() || top + height * m.d < area.bottom()) {
    return false;
  }
  // A smoothed picture that is not laid on its own pixels blends its edge
  // pixels with the clear beyond it: only pixels whose centres sample a
  // whole picture pixel inside its edges are opaque.
  const bool ownPixels = m.a == 1 && m.d == 1 && left == std::floor(left) && top == std::floor(top);
  if (!smoothing_ || ownPixels) return true;
  return left + m.a <= area.x + 0.5 && top + m.d <= area.y + 0.5 && left + (width - 1) * m.a >= area.right() - 0.5 &&
         top + (height - 1) * m.d >= area.bottom() - 0.5;
}

namespace {
// Whether the picture's rectangle, under the context's matrix and inside its
// clip, covers every device pixel it touches wholly: then copying an opaque
// picture gives the same pixels as laying it over.
bool coversWholePixels(cairo_t* cairo, int width, int height) {
  cairo_matrix_t m;
  cairo_get_matrix(cairo, &m);
  if (m.xy != 0 || m.yx != 0) return false;
  const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
  if (!whole(m.x0) || !whole(m.y0) || !whole(m.x0 + m.xx * width) || !whole(m.y0 + m.yy * height)) return false;
  cairo_save(cairo);
  cairo_identity_matrix(cairo);
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cairo);
  cairo_restore(cairo);
  bool aligned = clips->status == CAIRO_STATUS_SUCCESS;
  for (int i = 0; aligned && i < clips->num_rectangles; ++i) {
    const cairo_rectangle_t& r = clips->rectangles[i];
    aligned = whole(r.x) && whole(r.y) && whole(r.x + r.width) && whole(r.y + r.height);
  }
  cairo_rectangle_list_destroy(clips);
  return aligned;
}

// The place a picture is drawn at: an unscaled, unrotated picture lands on
// whole pixels, as pixel snapping asks.
Matrix placement(PixelSnapping snapping, const Matrix& m) {
  return snaps(snapping, m) ? Matrix(1, 0, 0, 1, std::round(m.tx), std::round(m.ty)) : m;
}
}  // namespace

bool Bitmap::drawsExactlyUnderPixelClip(const Matrix& toTarget) const {
  const Matrix m = placement(pixelSnapping_, toTarget);
  const auto whole = [](double v) { return std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e9; };
  return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && whole(m.tx) && whole(m.ty);
}

void Bitmap::drawContent(const RenderState& state) const {
  if (!bitmapData_ || bitmapData_->width() == 0 || bitmapData_->height() == 0) return;
  cairo_t* cairo = state.cairo;
  cairo_save(cairo);
  setCairoMatrix(cairo, placement(pixelSnapping_, state.matrix));
  if (drawingShortcuts()) {
    drawQuickly(state);
  } else {
    drawPlainly(state, false);
  }
  cairo_restore(cairo);
}

void Bitmap::drawPlainly(const RenderState& state, bool replaces) const {
  cairo_t* cairo = state.cairo;
  const ColorTransform& ct = state.colorTransform;
  const bool fade = isAlphaOnly(ct), smoothed = smoothing_ || state.smoothing;
  cairo_save(cairo);
  cairo_set_source_surface(cairo, fade ? bitmapData_->surface() : bitmapData_->surfaceUnder(ct), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cairo), bitmapFilter(smoothed));
  cairo_rectangle(cairo, 0, 0, bitmapData_->width(), bitmapData_->height());
  if (replaces) cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  if (fade && ct.alphaMultiplier < 1) {
    cairo_clip(cairo);
    cairo_paint_with_alpha(cairo, ct.alphaMultiplier);
  } else {
    cairo_fill(cairo);
  }
  cairo_restore(cairo);
}

void Bitmap::drawQuickly(const RenderState& state) const {
  cairo_t* cairo = state.cairo;
  const ColorTransform& ct = state.colorTransform;
  const Matrix m = placement(pixelSnapping_, state.matrix);
  const bool fade = isAlphaOnly(ct), smoothed = smoothing_ || state.smoothing;
  const bool turned = m.b != 0 || m.c != 0;
  // Only the painted area of a picture can show, unless the transform
  // colours its clear pixels: our own loops skip the rest. (Cairo is never
  // cut to it: a clip changes where pixman samples and how it covers edges.)
  const cairo_region_t* painted = nullptr;
  if (keepsClear(ct)) {
    painted = bitmapData_->paintedArea();
    if (cairo_region_is_empty(painted)) return;
    cairo_rectangle_int_t box;
    cairo_region_get_extents(painted, &box);
    if (cairo_region_num_rectangles(painted) == 1 && box.width == bitmapData_->width() &&
        box.height == bitmapData_->height()) {
      painted = nullptr;  // the whole picture
    }
  }
  // A transform that keeps opaque pixels opaque keeps an opaque picture so.
  const bool opaque = keepsOpaque(ct) && bitmapData_->isOpaque();
  const double alpha = fade ? ct.alphaMultiplier : 1.0;
  // A picture that is laid over the target anyway under a transform that
  // changes at every drawing is transformed on the way.
  if (!fade && !opaque && !bitmapData_->keepsSurfaceUnder(ct)) {
    if (blitTransformed(cairo, bitmapData_->surface(), ct, painted)) return;
  }
  cairo_surface_t* pixels = fade ? bitmapData_->surface() : bitmapData_->surfaceUnder(ct);
  // A fade lays the picture's own pixels, opaque even when it is not.
  const bool pixelsOpaque = opaque || (fade && bitmapData_->isOpaque());
  if (blitPicture(cairo, pixels, alpha, pixelsOpaque, painted)) return;
  // A scaled picture (the stage in a window of another size) sampled by our
  // own loop, which gives pixman's pixels in a fraction of its time.
  if (!smoothed && blitScaled(cairo, pixels, alpha, pixelsOpaque, painted)) return;
  // A smoothed picture that stays put is sampled once and then laid over.
  if (smoothed && fade) {
    if (!scaled_) scaled_ = std::make_shared<ScaledPictureCache>();
    if (scaled_->draw(cairo, *bitmapData_, alpha, painted)) return;
  }
  // An opaque picture sampled at its own pixels replaces what lies beneath
  // it where it covers whole pixels: copying is the same as laying it over,
  // and much cheaper. A smoothed one that is scaled or turned has
  // half-clear samples at its edges, which must be laid over.
  const bool ownPixels = !smoothed || (!turned && m.a == 1 && m.d == 1);
  const bool replaces =
      opaque && alpha == 1 && ownPixels && coversWholePixels(cairo, bitmapData_->width(), bitmapData_->height());
  drawPlainly(state, replaces);
}

bool Bitmap::drawContentWithNext(const RenderState& state, const DisplayObject& above,
                                 const RenderState& aboveState) const {
  const auto* picture = dynamic_cast<const Bitmap*>(&above);
  if (!picture || !bitmapData_ || !picture->bitmapData_ || bitmapData_->width() == 0 || bitmapData_->height() == 0) {
    return false;
  }
  // This picture is copied and the one above faded over it, both at one
  // place, as drawContent would draw them.
  const ColorTransform &ct = state.colorTransform, &aboveCt = aboveState.colorTransform;
  if (!isAlphaOnly(ct) || ct.alphaMultiplier != 1 || !isAlphaOnly(aboveCt)) return false;
  const Matrix m = placement(pixelSnapping_, state.matrix),
               aboveM = placement(picture->pixelSnapping_, aboveState.matrix);
  if (m.a != aboveM.a || m.b != aboveM.b || m.c != aboveM.c || m.d != aboveM.d || m.tx != aboveM.tx ||
      m.ty != aboveM.ty || !bitmapData_->isOpaque() || !picture->bitmapData_->isOpaque()) {
    return false;
  }
  // Scaled pictures are sampled by hand only when neither is smoothed.
  const bool sampled = !smoothing_ && !state.smoothing && !picture->smoothing_ && !aboveState.smoothing;
  setCairoMatrix(state.cairo, m);
  return blitFadeOver(state.cairo, bitmapData_->surface(), picture->bitmapData_->surface(), aboveCt.alphaMultiplier,
                      sampled);
}

}  // namespace platform
