#pragma once
// A display object drawn by its Graphics alone; the mouse passes through it
// (to the container it sits in).

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Graphics.hpp"

namespace platform {

class Shape : public DisplayObject {
 public:
  Graphics& graphics() { return graphics_; }
  const Graphics& graphics() const { return graphics_; }

  void drawContent(const RenderState& state) const override { graphics_.draw(state); }
  Rectangle contentBounds() const override { return graphics_.bounds(); }
  uint64_t drawnContentStamp() const override { return graphics_.stamp(); }
  double drawReach() const override { return graphics_.reach(); }
  bool hitTestContent(double x, double y) const override { return graphics_.hitTest(x, y); }
  // Fills stay inside their outline; a line's joins may not.
  bool drawsWithinBounds() const override { return !graphics_.hasLines(); }

 private:
  Graphics graphics_;
};

}  // namespace platform
