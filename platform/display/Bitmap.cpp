/*
 * Draws a Bitmap's BitmapData at a placement chosen by pixel snapping, handing the kept scaled
 * picture to the drawing.
 */
#include "platform/display/Bitmap.hpp"

#include <cmath>

#include "platform/pixels/Painting.hpp"

namespace platform {

Rectangle Bitmap::contentBounds() const {
  if (!bitmapData_) return {};
  return bitmapData_->rect();
}

namespace {
// The place a picture is drawn at: an unscaled, unrotated picture lands on
// whole pixels, as pixel snapping asks.
Matrix placement(PixelSnapping snapping, const Matrix& m) {
  // Only an unscaled, unrotated matrix snaps, and AUTO and ALWAYS act alike here: a picture at
  // (10.6, 3.2) lands at (11, 3).
  const bool snaps = snapping != PixelSnapping::NEVER && m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1;
  return snaps ? Matrix(1, 0, 0, 1, std::round(m.tx), std::round(m.ty)) : m;
}
}  // namespace

std::optional<PictureDrawing> Bitmap::drawnPicture(const Matrix& toTarget, const ColorTransform& colorTransform,
                                                   bool smoothing) const {
  if (!bitmapData_) return std::nullopt;
  return PictureDrawing{bitmapData_.get(), placement(pixelSnapping_, toTarget), colorTransform,
                        smoothing_ || smoothing};
}

bool Bitmap::drawsExactlyUnderPixelClip(const Matrix& toTarget) const {
  if (DisplayObject::drawsExactlyUnderPixelClip(toTarget)) return true;
  // Beyond the base rule, only a smoothed picture with a kept scaled copy and drawing shortcuts on
  // qualifies, when its colour transform changes alpha alone and the copy holds this placement.
  if (!bitmapData_ || !smoothing_ || !scaled_ || !drawingShortcuts()) return false;
  return isAlphaOnly(concatenatedColorTransform()) && scaled_->holds(*bitmapData_, placement(pixelSnapping_, toTarget));
}

void Bitmap::drawContent(const RenderState& state) const {
  if (const auto drawing = drawnPicture(state.matrix, state.colorTransform, state.smoothing)) {
    drawing->draw(state.cairo, scaled_);
  }
}

}  // namespace platform
