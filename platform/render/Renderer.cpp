#include "platform/render/Renderer.hpp"

#include "platform/pixels/Painting.hpp"

namespace platform {

namespace {

bool covered(const Stage& stage, int width, int height, int insetX, int insetY) {
  return stage.coversOpaquely(Matrix(), ColorTransform(),
                              Rectangle(insetX, insetY, width - 2 * insetX, height - 2 * insetY));
}

// The smallest inset from two opposite edges (0 to half the side) that
// leaves a middle the list covers opaquely, or -1. Covering is kept by
// every smaller middle, so the smallest inset is found by halving.
int smallestInset(const Stage& stage, int width, int height, bool acrossX) {
  const int side = acrossX ? width : height;
  const auto coversAt = [&](int inset) {
    return acrossX ? covered(stage, width, height, inset, 0) : covered(stage, width, height, 0, inset);
  };
  int low = 0, high = (side - 1) / 2;  // the middle keeps at least a pixel
  if (high < 0 || !coversAt(high)) return -1;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (coversAt(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

}  // namespace

void Renderer::renderInto(const Stage& stage, BitmapData& target) {
  // The stage's colour shows only where no opaque picture hides it: a stage
  // scaled into a window of another shape is covered in its middle, and
  // only the bands beside it need the colour.
  const uint32_t colour = 0xFF000000u | stage.color();
  const int width = target.width(), height = target.height();
  if (!drawingShortcuts() || !stage.coversOpaquely(Matrix(), ColorTransform(), target.rect())) {
    int insetX = -1, insetY = -1;
    if (drawingShortcuts()) {
      insetX = smallestInset(stage, width, height, true);
      if (insetX < 0) insetY = smallestInset(stage, width, height, false);
    }
    if (insetX > 0) {
      target.fillRect(Rectangle(0, 0, insetX, height), colour);
      target.fillRect(Rectangle(width - insetX, 0, insetX, height), colour);
    } else if (insetY > 0) {
      target.fillRect(Rectangle(0, 0, width, insetY), colour);
      target.fillRect(Rectangle(0, height - insetY, width, insetY), colour);
    } else if (insetX < 0 && insetY < 0) {
      target.fillRect(target.rect(), colour);
    }
  }
  // The stage is drawn as the content it holds: it has no matrix of its own.
  target.draw(stage);
}

void Renderer::renderPart(const Stage& stage, BitmapData& target, const PixelBox& part) {
  const Rectangle area(part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0);
  // Our own fill: it writes each pixel of the part and no other.
  if (!stage.coversOpaquely(Matrix(), ColorTransform(), area)) target.fillRect(area, 0xFF000000u | stage.color());
  target.draw(stage, std::nullopt, std::nullopt, BlendMode::NORMAL, area);
}

const BitmapData& Renderer::render(const Stage& stage) {
  const int width = stage.stageWidth() > 0 ? stage.stageWidth() : 1;
  const int height = stage.stageHeight() > 0 ? stage.stageHeight() : 1;
  if (!frame_ || frame_->width() != width || frame_->height() != height) {
    frame_ = std::make_shared<BitmapData>(width, height, true, 0xFF000000u | stage.color());
    damage_.forget();
  }
  const PixelBox whole{0, 0, width, height};
  // The walk runs with the shortcuts off too, so that it knows the frame
  // when they are turned on again.
  drawnRegion_ = damage_.collect(stage, width, height);
  if (!drawingShortcuts()) drawnRegion_ = {whole};
  if (drawnRegion_.size() == 1 && drawnRegion_.front() == whole) {
    renderInto(stage, *frame_);
  } else {
    // Each rectangle under a clip of its own: what is exact under a
    // whole-pixel clip is exact under each (a clip of several rectangles
    // is not one cairo or our own loops keep exact).
    for (const PixelBox& part : drawnRegion_) renderPart(stage, *frame_, part);
  }
  pixelsDrawn_ += areaOf(drawnRegion_);
  return *frame_;
}

}  // namespace platform
