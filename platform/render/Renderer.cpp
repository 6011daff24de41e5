#include "platform/render/Renderer.hpp"

namespace platform {

void Renderer::renderInto(const Stage& stage, BitmapData& target) {
  // The stage's colour shows only where no opaque picture hides it.
  if (!stage.coversOpaquely(Matrix(), ColorTransform(), target.rect())) {
    target.fillRect(target.rect(), 0xFF000000u | stage.color());
  }
  // The stage is drawn as the content it holds: it has no matrix of its own.
  target.draw(stage);
}

const BitmapData& Renderer::render(const Stage& stage) {
  const int width = stage.stageWidth() > 0 ? stage.stageWidth() : 1;
  const int height = stage.stageHeight() > 0 ? stage.stageHeight() : 1;
  if (!frame_ || frame_->width() != width || frame_->height() != height) {
    frame_ = std::make_shared<BitmapData>(width, height, true, 0xFF000000u | stage.color());
  }
  renderInto(stage, *frame_);
  return *frame_;
}

}  // namespace platform
