#pragma once
// The steps of a pass that belong to the layers above the loop. The window
// layer (and the display list through it) fills these in; a step left empty
// does nothing.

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
