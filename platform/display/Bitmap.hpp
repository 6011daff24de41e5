#pragma once
// Shows a BitmapData at the object's origin. Hit by its bounds; the mouse
// passes through it to the container it sits in.

#include <memory>

#include "platform/pixels/BitmapData.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/pixels/PictureDrawing.hpp"
#include "platform/pixels/ScaledPictureCache.hpp"

namespace platform {

enum class PixelSnapping { NEVER, AUTO, ALWAYS };

class Bitmap : public DisplayObject {
 public:
  explicit Bitmap(std::shared_ptr<BitmapData> bitmapData = nullptr, PixelSnapping pixelSnapping = PixelSnapping::AUTO,
                  bool smoothing = false)
      : bitmapData_(std::move(bitmapData)), pixelSnapping_(pixelSnapping), smoothing_(smoothing) {}

  const std::shared_ptr<BitmapData>& bitmapData() const { return bitmapData_; }
  void setBitmapData(std::shared_ptr<BitmapData> bitmapData) {
    if (bitmapData == bitmapData_) return;
    bitmapData_ = std::move(bitmapData);
    contentChanged();
  }
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool value) {
    if (value == smoothing_) return;
    smoothing_ = value;
    contentChanged();
  }
  PixelSnapping pixelSnapping() const { return pixelSnapping_; }
  void setPixelSnapping(PixelSnapping value) {
    if (value == pixelSnapping_) return;
    pixelSnapping_ = value;
    contentChanged();
  }

  // The picture at the object's origin, on whole pixels where pixel
  // snapping asks, smoothed when the bitmap or the drawing is.
  std::optional<PictureDrawing> drawnPicture(const Matrix& toTarget, const ColorTransform& colorTransform,
                                             bool smoothing) const override;
  void drawContent(const RenderState& state) const override;
  Rectangle contentBounds() const override;
  bool hitTestContent(double x, double y) const override { return contentBounds().contains(x, y); }
  bool drawsWithinBounds() const override { return true; }
  // The picture's own stamp changes with its pixels, wherever it is shown.
  uint64_t drawnContentStamp() const override {
    return DisplayChanges::combine(DisplayObject::drawnContentStamp(), bitmapData_ ? bitmapData_->changeStamp() : 0);
  }
  double drawReach() const override { return 0; }
  // Also a smoothed picture that is only faded, once the scaled pixels of
  // its whole drawing at this place are kept: they are laid under any clip.
  bool drawsExactlyUnderPixelClip(const Matrix& toTarget) const override;

 private:
  std::shared_ptr<BitmapData> bitmapData_;
  PixelSnapping pixelSnapping_;
  bool smoothing_;
  // A smoothed picture as it was last drawn scaled into the window.
  mutable std::shared_ptr<ScaledPictureCache> scaled_;
};

}  // namespace platform
