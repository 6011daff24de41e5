#pragma once
// The root of the display list: the window's drawing area. The window tells
// it its size and the mouse; the stage finds the object the mouse reaches and
// sends it the mouse events, which bubble up to the stage.
//
// Which object the mouse reaches: the display list is searched from the top
// child down, skipping hidden objects and everything inside them. A container
// is searched into: its deepest interactive object under the pointer is the
// target, or the container itself when only its own content (graphics,
// bitmaps, shapes) is hit. A bitmap or shape that is hit does not stop the
// search among its siblings beneath. A SimpleButton is hit through its
// hit-test state alone. When nothing is hit the stage is the target.

#include <memory>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/SimpleButton.hpp"

namespace platform {

class Stage : public DisplayObjectContainer {
 public:
  explicit Stage(int width = 800, int height = 600, uint32_t color = 0xFFFFFF);

  int stageWidth() const { return stageWidth_; }
  int stageHeight() const { return stageHeight_; }
  // The window's new size; the window sends "resize" itself.
  void setStageSize(int width, int height);
  uint32_t color() const { return color_; }  // 0xRRGGBB
  void setColor(uint32_t rgb) { DisplayChanges::assign(color_, rgb & 0xFFFFFF); }
  double frameRate() const { return frameRate_; }
  void setFrameRate(double value) { frameRate_ = value; }
  bool fullScreen() const { return fullScreen_; }
  // The window's state; the window sends "fullScreen" itself.
  void setFullScreen(bool value) { fullScreen_ = value; }

  // The pointer's last position in stage coordinates.
  double pointerX() const { return pointerX_; }
  double pointerY() const { return pointerY_; }

  // Mouse input from the window, in stage coordinates.
  void mouseMove(double x, double y);
  void mouseDown(double x, double y);
  void mouseUp(double x, double y);
  void rightMouseDown(double x, double y);
  void rightMouseUp(double x, double y);

  // The object the mouse reaches at a stage point: never null.
  InteractiveObject* targetAt(double x, double y);

  // One pass's clip step: every clip on the stage advances.
  void advanceClips(double elapsedMs) { advanceClipsInTree(elapsedMs); }

  EventDispatcher* eventParent() const override { return nullptr; }

 private:
  // An object remembered across events; it may be dropped meanwhile.
  struct Held {
    DisplayObject* raw = nullptr;
    std::weak_ptr<DisplayObject> weak;
  };
  Held hold(InteractiveObject* object);
  InteractiveObject* get(const Held& held) const;
  // Whether the object is on this stage with all its parents visible.
  bool reachable(const DisplayObject* object) const;

  void updatePointer(double x, double y);
  void moveOver(InteractiveObject* target);
  void send(InteractiveObject* target, const String& type);
  void setButtonState(InteractiveObject* object, SimpleButton::State state);

  int stageWidth_, stageHeight_;
  uint32_t color_;
  double frameRate_ = 30;
  bool fullScreen_ = false;
  double pointerX_ = 0, pointerY_ = 0;
  bool buttonDown_ = false;
  Held over_;
  Held pressed_;
};

}  // namespace platform
