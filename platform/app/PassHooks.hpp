#pragma once
// The steps of a pass that belong to the layers above the loop. The window
// layer (and the display list through it) fills these in; a step left empty
// does nothing. For example, a window that owns the stage:
//
//   auto& hooks = Application::current()->hooks();
//   hooks.input = [this] { deliverQueuedInput(); };
//   hooks.clips = [this](double elapsed) { stage_->advanceClips(elapsed); };
//   hooks.enterFrame = [this] { sendEnterFrame(); };
//   hooks.draw = [this] { drawAndPresent(); };
//
// A layer that waits for window events between passes (rather than sleeping)
// gives the Application a Clock of its own whose waitUntil does that.

#include <functional>

namespace platform {

struct PassHooks {
  // Deliver the window and mouse input queued since the last pass.
  std::function<void()> input;
  // Advance the playing clips by the milliseconds since the previous pass.
  std::function<void(double elapsed)> clips;
  // Dispatch "enterFrame".
  std::function<void()> enterFrame;
  // Draw the display list and present the frame.
  std::function<void()> draw;
};

}  // namespace platform
