/*
 * A container whose own content is its Graphics: drawing, bounds, the change stamp, reach and
 * content hit-testing are all delegated to graphics_, and are drawn beneath the children.
 * buttonMode and useHandCursor are stored flags that nothing here reads.
 */
#pragma once
// A container with a Graphics of its own, drawn beneath its children.

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Graphics.hpp"

namespace platform {

class Sprite : public DisplayObjectContainer {
 public:
  Graphics& graphics() { return graphics_; }
  const Graphics& graphics() const { return graphics_; }

  bool buttonMode() const { return buttonMode_; }
  void setButtonMode(bool value) { buttonMode_ = value; }
  bool useHandCursor() const { return useHandCursor_; }
  void setUseHandCursor(bool value) { useHandCursor_ = value; }

  void drawContent(const RenderState& state) const override { graphics_.draw(state); }
  Rectangle contentBounds() const override { return graphics_.bounds(); }
  uint64_t drawnContentStamp() const override { return graphics_.stamp(); }
  double drawReach() const override { return graphics_.reach(); }
  // This tests only the sprite's own drawing. Children are tested by the caller's search, for
  // example the stage's.
  bool hitTestContent(double x, double y) const override { return graphics_.hitTest(x, y); }

 private:
  Graphics graphics_;
  bool buttonMode_ = false;
  bool useHandCursor_ = true;
};

}  // namespace platform
