#pragma once
// A window with no screen: the same stage, sizes and input as SdlWindow,
// for tests and the test driver. Input comes from the caller (queueMouse...,
// queueResize); frames are drawn when asked for (renderFrame), or when
// drawEveryPass is set at every pass in which something it shows changed.

#include "platform/app/Window.hpp"

namespace platform {

class HeadlessWindow : public Window {
 public:
  explicit HeadlessWindow(const WindowAttributes& attributes = WindowAttributes(), bool drawEveryPass = false)
      : Window(attributes), drawEveryPass_(drawEveryPass) {}

  void setDrawEveryPass(bool value) { drawEveryPass_ = value; }

 protected:
  bool drawsEveryPass() const override { return drawEveryPass_; }

 private:
  bool drawEveryPass_;
};

}  // namespace platform
