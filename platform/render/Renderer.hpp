#pragma once
// Draws the stage into a frame: the stage's colour, then its display list
// through the same traversal that BitmapData::draw uses. The frame is a
// BitmapData of the stage's size, opaque in every pixel, kept between passes.

#include <memory>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Stage.hpp"

namespace platform {

class Renderer {
 public:
  // Draws one frame and returns it; it stays valid until the next call.
  const BitmapData& render(const Stage& stage);
  // Draws the stage's display list into any picture (for read-backs).
  static void renderInto(const Stage& stage, BitmapData& target);

  const std::shared_ptr<BitmapData>& frame() const { return frame_; }

 private:
  std::shared_ptr<BitmapData> frame_;
};

}  // namespace platform
