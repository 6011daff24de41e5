#include "platform/pixels/PictureDrawing.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/pixels/BitmapData.hpp"
#include "platform/pixels/Painting.hpp"
#include "platform/pixels/ScaledPictureCache.hpp"

namespace platform {

namespace {

// Whether the transform leaves a fully opaque pixel fully opaque.
bool keepsOpaque(const ColorTransform& ct) { return ct.alphaMultiplier >= 1 && ct.alphaOffset >= 0; }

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

// The general drawing by cairo at the context's matrix, laid over, or
// copied with `replaces`.
void drawPlainly(cairo_t* cairo, const PictureDrawing& drawing, bool replaces) {
  const BitmapData& picture = *drawing.picture;
  const ColorTransform& ct = drawing.colorTransform;
  const bool fade = isAlphaOnly(ct);
  cairo_save(cairo);
  cairo_set_source_surface(cairo, fade ? picture.surface() : picture.surfaceUnder(ct), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cairo), bitmapFilter(drawing.smoothing));
  cairo_rectangle(cairo, 0, 0, picture.width(), picture.height());
  if (replaces) cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  if (fade && ct.alphaMultiplier < 1) {
    cairo_clip(cairo);
    cairo_paint_with_alpha(cairo, ct.alphaMultiplier);
  } else {
    cairo_fill(cairo);
  }
  cairo_restore(cairo);
}

// What the quick paths ask of a drawing, found once.
struct DrawingCase {
  explicit DrawingCase(const PictureDrawing& drawing)
      : picture(*drawing.picture),
        ct(drawing.colorTransform),
        placement(drawing.placement),
        smoothed(drawing.smoothing),
        fade(isAlphaOnly(ct)),
        alpha(fade ? ct.alphaMultiplier : 1.0),
        opaque(keepsOpaque(ct) && picture.isOpaque()),
        // A fade lays the picture's own pixels, opaque even when it is not.
        pixelsOpaque(opaque || (fade && picture.isOpaque())) {
    // Only the painted area of a picture can show, unless the transform
    // colours its clear pixels: our own loops skip the rest. (Cairo is never
    // cut to it: a clip changes where pixman samples and how it covers edges.)
    if (!keepsClear(ct)) return;
    painted = picture.paintedArea();
    if (cairo_region_is_empty(painted)) {
      showsNothing = true;
      return;
    }
    cairo_rectangle_int_t box;
    cairo_region_get_extents(painted, &box);
    if (cairo_region_num_rectangles(painted) == 1 && box.width == picture.width() && box.height == picture.height()) {
      painted = nullptr;  // the whole picture
    }
  }

  const BitmapData& picture;
  const ColorTransform& ct;
  const Matrix& placement;
  bool smoothed;
  bool fade;                                // the transform changes only the alpha
  double alpha;                             // the opacity the pixels are laid at
  bool opaque;                              // the transformed picture is fully opaque
  bool pixelsOpaque;                        // the pixels laid (the picture's own for a fade) are
  const cairo_region_t* painted = nullptr;  // where the picture may show; null: everywhere
  bool showsNothing = false;

  // The pixels the loops lay: a fade's alpha is applied on the way, any
  // other transform kept applied.
  cairo_surface_t* pixels() const { return fade ? picture.surface() : picture.surfaceUnder(ct); }
};

// --- the preconditions of the quick paths, one each ---

// A picture laid over the target anyway, under a transform that changes at
// every drawing (kept transformed pixels would be thrown away at once).
bool transformedOnTheWay(const DrawingCase& c) { return !c.fade && !c.opaque && !c.picture.keepsSurfaceUnder(c.ct); }

// Sampled nearest-neighbour (our scaling loop gives pixman's pixels for it).
bool sampledNearest(const DrawingCase& c) { return !c.smoothed; }

// A smoothed picture that is only faded: the same scaled pixels serve every
// drawing while it stays put.
bool smoothedFade(const DrawingCase& c) { return c.smoothed && c.fade; }

// An opaque picture sampled at its own pixels, laid at full opacity where it
// covers whole pixels: copying it is the same as laying it over, and much
// cheaper. A smoothed one that is scaled or turned has half-clear samples at
// its edges, which must be laid over.
bool copiesInPlace(const DrawingCase& c, cairo_t* cairo) {
  const Matrix& m = c.placement;
  const bool ownPixels = !c.smoothed || (m.b == 0 && m.c == 0 && m.a == 1 && m.d == 1);
  return c.opaque && c.alpha == 1 && ownPixels && coversWholePixels(cairo, c.picture.width(), c.picture.height());
}

// The quickest path whose case holds, at the context's matrix. Each blit
// also checks the geometry it needs (an image surface, a rectangular clip,
// the placement it handles) and draws nothing, answering false, otherwise.
void drawQuickly(cairo_t* cairo, const PictureDrawing& drawing, std::shared_ptr<ScaledPictureCache>& kept) {
  const DrawingCase c(drawing);
  if (c.showsNothing) return;
  // Transformed pixel by pixel as it is laid (unscaled, at whole pixels).
  if (transformedOnTheWay(c) && blitTransformed(cairo, c.picture.surface(), c.ct, c.painted)) return;
  cairo_surface_t* const pixels = c.pixels();
  // Laid by our own loop (unscaled, at whole pixels).
  if (blitPicture(cairo, pixels, c.alpha, c.pixelsOpaque, c.painted)) return;
  // Scaled by our own loop (the stage in a window of another size).
  if (sampledNearest(c) && blitScaled(cairo, pixels, c.alpha, c.pixelsOpaque, c.painted)) return;
  // Sampled once, then the kept pixels laid over.
  if (smoothedFade(c)) {
    if (!kept) kept = std::make_shared<ScaledPictureCache>();
    if (kept->draw(cairo, c.picture, c.alpha, c.painted)) return;
  }
  // Cairo, copying where that gives the same pixels.
  drawPlainly(cairo, drawing, copiesInPlace(c, cairo));
}

}  // namespace

void PictureDrawing::draw(cairo_t* target, std::shared_ptr<ScaledPictureCache>& kept) const {
  if (picture->width() == 0 || picture->height() == 0) return;
  cairo_save(target);
  setCairoMatrix(target, placement);
  if (drawingShortcuts()) {
    drawQuickly(target, *this, kept);
  } else {
    drawPlainly(target, *this, false);
  }
  cairo_restore(target);
}

bool PictureDrawing::coversOpaquely(const Rectangle& area) const {
  const Matrix& m = placement;
  if (!keepsOpaque(colorTransform) || m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) return false;
  if (!picture->isOpaque()) return false;
  const double left = m.tx, top = m.ty;
  const int width = picture->width(), height = picture->height();
  if (left > area.x || top > area.y || left + width * m.a < area.right() || top + height * m.d < area.bottom()) {
    return false;
  }
  // A smoothed picture that is not laid on its own pixels blends its edge
  // pixels with the clear beyond it: only pixels whose centres sample a
  // whole picture pixel inside its edges are opaque.
  const bool ownPixels = m.a == 1 && m.d == 1 && left == std::floor(left) && top == std::floor(top);
  if (!smoothing || ownPixels) return true;
  return left + m.a <= area.x + 0.5 && top + m.d <= area.y + 0.5 && left + (width - 1) * m.a >= area.right() - 0.5 &&
         top + (height - 1) * m.d >= area.bottom() - 0.5;
}

bool PictureDrawing::drawsExactlyUnderPixelClip() const {
  // Laid on whole pixels without scaling, every pixel is found on its own.
  const Matrix& m = placement;
  const auto whole = [](double v) { return std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e9; };
  if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && whole(m.tx) && whole(m.ty)) return true;
  // Scaled without turning and sampled nearest-neighbour, blitScaled finds
  // every pixel from its own centre, wherever the clip starts, when no
  // centre of the whole picture falls near a picture pixel's edge: this is
  // its own test, over all the picture rather than the part it draws.
  if (smoothing || m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return false;
  const int width = picture->width(), height = picture->height();
  if (width == 0 || height == 0) return true;  // draws nothing
  double left, top, right, bottom;
  if (!onWholePixel(m.tx, left) || !onWholePixel(m.ty, top) || !onWholePixel(m.tx + m.a * width, right) ||
      !onWholePixel(m.ty + m.d * height, bottom)) {
    return false;
  }
  // The answer for the last few placings: a stage's pictures stand still.
  struct Known {
    double a, d, tx, ty;
    int width, height;
    bool exact;
  };
  thread_local std::vector<Known> known;
  for (const Known& k : known) {
    if (k.a == m.a && k.d == m.d && k.tx == m.tx && k.ty == m.ty && k.width == width && k.height == height) {
      return k.exact;
    }
  }
  // blitScaled's own test, over the whole picture.
  const double margin =
      nearestSampleMargin(std::max({std::abs(left), std::abs(right), std::abs(top), std::abs(bottom)}));
  thread_local std::vector<int> samples;
  const bool exact = right - left <= BitmapData::maxSide && bottom - top <= BitmapData::maxSide &&
                     nearestSamples(int(left), int(right), m.tx, m.a, width, margin, samples) &&
                     nearestSamples(int(top), int(bottom), m.ty, m.d, height, margin, samples);
  if (known.size() >= 16) known.erase(known.begin());
  known.push_back({m.a, m.d, m.tx, m.ty, width, height, exact});
  return exact;
}

bool PictureDrawing::drawWithFadeOver(cairo_t* target, const PictureDrawing& above) const {
  if (picture->width() == 0 || picture->height() == 0) return false;
  // This picture is copied and the one above faded over it, both at one
  // place, as draw() would draw them.
  const ColorTransform &ct = colorTransform, &aboveCt = above.colorTransform;
  if (!isAlphaOnly(ct) || ct.alphaMultiplier != 1 || !isAlphaOnly(aboveCt)) return false;
  const Matrix &m = placement, &aboveM = above.placement;
  if (m.a != aboveM.a || m.b != aboveM.b || m.c != aboveM.c || m.d != aboveM.d || m.tx != aboveM.tx ||
      m.ty != aboveM.ty || !picture->isOpaque() || !above.picture->isOpaque()) {
    return false;
  }
  // Scaled pictures are sampled by hand only when neither is smoothed.
  const bool sampled = !smoothing && !above.smoothing;
  cairo_save(target);
  setCairoMatrix(target, m);
  const bool drawn =
      blitFadeOver(target, picture->surface(), above.picture->surface(), aboveCt.alphaMultiplier, sampled);
  cairo_restore(target);
  return drawn;
}

}  // namespace platform
