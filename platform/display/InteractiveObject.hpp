#pragma once
// A display object the mouse can reach as an event's target.

#include "platform/display/DisplayObject.hpp"

namespace platform {

class InteractiveObject : public DisplayObject {
 public:
  // Off: the mouse passes through this object to what lies beneath.
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool value) { mouseEnabled_ = value; }
  bool doubleClickEnabled() const { return doubleClickEnabled_; }
  void setDoubleClickEnabled(bool value) { doubleClickEnabled_ = value; }

  bool isInteractive() const override { return true; }

 private:
  bool mouseEnabled_ = true;
  bool doubleClickEnabled_ = false;
};

}  // namespace platform
