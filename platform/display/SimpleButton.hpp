#pragma once
// A button of four states: up, over (the pointer is on it), down (pressed on
// it) and the hit-test state, which decides where the mouse reaches it and is
// never drawn. A state that is absent shows the up state.

#include <memory>

#include "platform/display/InteractiveObject.hpp"

namespace platform {

class SimpleButton : public InteractiveObject {
 public:
  enum class State { Up, Over, Down };

  explicit SimpleButton(std::shared_ptr<DisplayObject> upState = nullptr,
                        std::shared_ptr<DisplayObject> overState = nullptr,
                        std::shared_ptr<DisplayObject> downState = nullptr,
                        std::shared_ptr<DisplayObject> hitTestState = nullptr);

  const std::shared_ptr<DisplayObject>& upState() const { return upState_; }
  const std::shared_ptr<DisplayObject>& overState() const { return overState_; }
  const std::shared_ptr<DisplayObject>& downState() const { return downState_; }
  const std::shared_ptr<DisplayObject>& hitTestState() const { return hitTestState_; }
  void setUpState(std::shared_ptr<DisplayObject> state) { DisplayChanges::assignSeen(upState_, std::move(state)); }
  void setOverState(std::shared_ptr<DisplayObject> state) { DisplayChanges::assignSeen(overState_, std::move(state)); }
  void setDownState(std::shared_ptr<DisplayObject> state) { DisplayChanges::assignSeen(downState_, std::move(state)); }
  void setHitTestState(std::shared_ptr<DisplayObject> state) { hitTestState_ = std::move(state); }

  // Off: the button keeps its up state and the mouse passes through it.
  bool enabled() const { return enabled_; }
  void setEnabled(bool value) { DisplayChanges::assignSeen(enabled_, value); }
  bool useHandCursor() const { return useHandCursor_; }
  void setUseHandCursor(bool value) { useHandCursor_ = value; }

  // Which state the pointer puts it in; the stage sets it.
  State mouseState() const { return mouseState_; }
  void setMouseState(State state) { DisplayChanges::assignSeen(mouseState_, state); }
  // The state that is drawn now.
  DisplayObject* shownState() const;
  // Whether a point in the button's coordinates lies on its hit-test state.
  bool hitTestHitArea(double localX, double localY) const;

  Rectangle boundsUnder(const Matrix& toTarget) const override;
  bool hitTestTree(double localX, double localY) const override { return hitTestHitArea(localX, localY); }
  void advanceClipsInTree(double elapsedMs) override;
  void forEachDrawnChild(const std::function<void(const DisplayObject&)>& visit) const override {
    if (const DisplayObject* shown = shownState()) visit(*shown);
  }

 protected:
  void renderChildren(const RenderState& state) const override;

 private:
  std::shared_ptr<DisplayObject> upState_, overState_, downState_, hitTestState_;
  bool enabled_ = true;
  bool useHandCursor_ = true;
  State mouseState_ = State::Up;
};

}  // namespace platform
