/*
 * Draws, measures and hit-tests a four-state button. shownState picks one state from enabled_ and
 * the mouse state. Bounds, clip advancing and drawing all go through that state alone, while
 * hit-testing goes through the hit-test state alone.
 */
#include "platform/display/SimpleButton.hpp"

namespace platform {

SimpleButton::SimpleButton(std::shared_ptr<DisplayObject> upState, std::shared_ptr<DisplayObject> overState,
                           std::shared_ptr<DisplayObject> downState, std::shared_ptr<DisplayObject> hitTestState)
    : upState_(std::move(upState)),
      overState_(std::move(overState)),
      downState_(std::move(downState)),
      hitTestState_(std::move(hitTestState)) {}

// A disabled button always shows up. Down without a down state falls back to up, not to over. The
// result is null when upState_ is null.
DisplayObject* SimpleButton::shownState() const {
  const std::shared_ptr<DisplayObject>* chosen = &upState_;
  if (enabled_ && mouseState_ == State::Over && overState_) chosen = &overState_;
  if (enabled_ && mouseState_ == State::Down && downState_) chosen = &downState_;
  return chosen->get();
}

// The point is moved into the hit-test state's own coordinates by inverting its local matrix.
// Without a hit-test state the button is never hit.
bool SimpleButton::hitTestHitArea(double localX, double localY) const {
  if (!hitTestState_) return false;
  Matrix m = hitTestState_->localMatrix();
  m.invert();
  const Point p = m.transformPoint({localX, localY});
  return hitTestState_->hitTestTree(p.x, p.y);
}

Rectangle SimpleButton::boundsUnder(const Matrix& toTarget) const {
  const DisplayObject* shown = shownState();
  if (!shown) return {};
  Matrix m = shown->localMatrix();
  m.concat(toTarget);
  return shown->boundsUnder(m);
}

// Only the state shown now is passed the time, so clips inside the other states do not advance
// here.
void SimpleButton::advanceClipsInTree(double elapsedMs) {
  advanceClip(elapsedMs);
  if (DisplayObject* shown = shownState()) shown->advanceClipsInTree(elapsedMs);
}

void SimpleButton::renderChildren(const RenderState& state) const {
  if (const DisplayObject* shown = shownState()) shown->renderAsChild(state);
}

}  // namespace platform
