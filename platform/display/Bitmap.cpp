#include "platform/display/Bitmap.hpp"

#include <algorithm>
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

namespace {
// The device pixels that can receive anything of the picture's painted area
// under the context's matrix, so that a clip to them changes no pixel: each
// painted rectangle (grown by a pixel when smoothing reads neighbours) is
// mapped, boxed and rounded outwards with a pixel to spare.
void clipToPainted(cairo_t* cairo, const cairo_region_t* painted, bool smoothing) {
  cairo_matrix_t m;
  cairo_get_matrix(cairo, &m);
  cairo_region_t* device = cairo_region_create();
  const double grow = smoothing ? 1 : 0;
  for (int i = 0, n = cairo_region_num_rectangles(painted); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(painted, i, &r);
    const double xs[2] = {r.x - grow, r.x + r.width + grow}, ys[2] = {r.y - grow, r.y + r.height + grow};
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (double x : xs) {
      for (double y : ys) {
        double dx = x, dy = y;
        cairo_matrix_transform_point(&m, &dx, &dy);
        left = std::min(left, dx);
        top = std::min(top, dy);
        right = std::max(right, dx);
        bottom = std::max(bottom, dy);
      }
    }
    const auto whole = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
    const cairo_rectangle_int_t box{whole(std::floor(left) - 1), whole(std::floor(top) - 1),
                                    whole(std::ceil(right) + 1) - whole(std::floor(left) - 1),
                                    whole(std::ceil(bottom) + 1) - whole(std::floor(top) - 1)};
    cairo_region_union_rectangle(device, &box);
  }
  cairo_save(cairo);
  cairo_identity_matrix(cairo);
  for (int i = 0, n = cairo_region_num_rectangles(device); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(device, i, &r);
    cairo_rectangle(cairo, r.x, r.y, r.width, r.height);
  }
  cairo_restore(cairo);
  cairo_clip(cairo);
  cairo_region_destroy(device);
}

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

}  // namespace

void Bitmap::drawContent(const RenderState& state) const {
  if (!bitmapData_ || bitmapData_->width() == 0 || bitmapData_->height() == 0) return;
  cairo_t* cairo = state.cairo;
  const ColorTransform& ct = state.colorTransform;
  const bool fade = isAlphaOnly(ct);
  // Only the painted area of a picture can show, unless the transform
  // colours its clear pixels.
  const cairo_region_t* painted = nullptr;
  if (keepsClear(ct) && drawingShortcuts()) {
    painted = bitmapData_->paintedArea();
    if (cairo_region_is_empty(painted)) return;
    cairo_rectangle_int_t box;
    cairo_region_get_extents(painted, &box);
    if (cairo_region_num_rectangles(painted) == 1 && box.width == bitmapData_->width() &&
        box.height == bitmapData_->height()) {
      painted = nullptr;  // the whole picture
    }
  }
  cairo_save(cairo);
  // An unscaled, unrotated picture lands on whole pixels, as pixel snapping
  // asks; it also lets cairo copy rows instead of sampling.
  const Matrix& m = state.matrix;
  if (snaps(pixelSnapping_, m)) {
    cairo_matrix_t snapped;
    cairo_matrix_init_translate(&snapped, std::round(m.tx), std::round(m.ty));
    cairo_set_matrix(cairo, &snapped);
  }
  // A transform that keeps opaque pixels opaque keeps an opaque picture so.
  const bool opaque = keepsOpaque(ct) && bitmapData_->isOpaque();
  // A picture that is laid over the target anyway under a transform that
  // changes at every drawing is transformed on the way.
  if (!fade && !opaque && drawingShortcuts() && !bitmapData_->keepsSurfaceUnder(ct) &&
      blitTransformed(cairo, bitmapData_->surface(), ct, painted)) {
    cairo_restore(cairo);
    return;
  }
  cairo_surface_t* pixels = fade ? bitmapData_->surface() : bitmapData_->surfaceUnder(ct);
  // A fade lays the picture's own pixels, opaque even when it is not.
  const bool pixelsOpaque = opaque || (fade && bitmapData_->isOpaque());
  if (blitPicture(cairo, pixels, fade ? ct.alphaMultiplier : 1.0, pixelsOpaque && (fade || drawingShortcuts()),
                  painted)) {
    cairo_restore(cairo);
    return;
  }
  // A scaled picture (the stage in a window of another size) sampled by our
  // own loop, which gives pixman's pixels in a fraction of its time.
  const bool smoothed = smoothing_ || state.smoothing;
  if (!smoothed && drawingShortcuts() &&
      blitScaled(cairo, pixels, fade ? ct.alphaMultiplier : 1.0, pixelsOpaque, painted)) {
    cairo_restore(cairo);
    return;
  }
  // A smoothed picture that stays put is sampled once and then laid over.
  if (smoothed && fade && drawingShortcuts()) {
    if (!scaled_) scaled_ = std::make_shared<ScaledPictureCache>();
    if (scaled_->draw(cairo, *bitmapData_, ct.alphaMultiplier, painted, opaque)) {
      cairo_restore(cairo);
      return;
    }
  }
  if (painted) clipToPainted(cairo, painted, smoothed);
  cairo_set_source_surface(cairo, pixels, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cairo), bitmapFilter(smoothed));
  cairo_rectangle(cairo, 0, 0, bitmapData_->width(), bitmapData_->height());
  // An opaque picture replaces what lies beneath it: copying is the same as
  // laying it over, and much cheaper.
  if (opaque && (fade || (drawingShortcuts() &&
                          coversWholePixels(cairo, bitmapData_->width(), bitmapData_->height())))) {
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  }
  if (fade && ct.alphaMultiplier < 1) {
    cairo_clip(cairo);
    cairo_paint_with_alpha(cairo, ct.alphaMultiplier);
  } else {
    cairo_fill(cairo);
  }
  cairo_restore(cairo);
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
  const auto placed = [](const Bitmap& bitmap, const Matrix& m) {
    return snaps(bitmap.pixelSnapping_, m) ? Matrix(1, 0, 0, 1, std::round(m.tx), std::round(m.ty)) : m;
  };
  const Matrix m = placed(*this, state.matrix), aboveM = placed(*picture, aboveState.matrix);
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
