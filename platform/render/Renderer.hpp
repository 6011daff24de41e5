#pragma once
// Draws the stage into a frame: the stage's colour, then its display list
// through the same traversal that BitmapData::draw uses. The frame is a
// BitmapData of the stage's size, opaque in every pixel, kept between passes.
//
// A pass draws only what changed since the last one (DamageTracker.hpp):
// each rectangle of the damage apart, clipped to it; the rest of the frame
// keeps its pixels, which are the same a drawing from nothing would give. A
// pass in which nothing changed draws nothing. With the drawing shortcuts off (Painting.hpp) every pass draws
// the whole frame from nothing.

#include <memory>

#include "platform/pixels/BitmapData.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/DamageTracker.hpp"

namespace platform {

class Renderer {
 public:
  // Draws one frame and returns it; it stays valid until the next call.
  const BitmapData& render(const Stage& stage);
  // Draws the stage's display list into any picture (for read-backs).
  static void renderInto(const Stage& stage, BitmapData& target);

  const std::shared_ptr<BitmapData>& frame() const { return frame_; }
  // The pixels the last render drew (empty when it drew none), and the box
  // round them; the rest of the frame is as it was before.
  const PixelRegion& drawnRegion() const { return drawnRegion_; }
  PixelBox drawnArea() const { return boundsOf(drawnRegion_); }
  // All the pixels drawn so far, by every render.
  long long pixelsDrawn() const { return pixelsDrawn_; }

 private:
  // Draws the part of the frame, as renderInto would draw it.
  static void renderPart(const Stage& stage, BitmapData& target, const PixelBox& part);

  std::shared_ptr<BitmapData> frame_;
  DamageTracker damage_;
  PixelRegion drawnRegion_;
  long long pixelsDrawn_ = 0;
};

}  // namespace platform
