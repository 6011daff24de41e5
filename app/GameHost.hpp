#pragma once
// What the start-up runs the game on: the window with its stage, the clock
// and the sound output. The game itself (zarvo) runs on an SDL window and
// the real clock; the test driver (zarvo-play) on a headless window and the
// virtual clock. Either host puts its root clip on the new stage as the
// stage's first child, where the document class goes.

#include <memory>

#include "platform/app/Application.hpp"
#include "platform/app/WindowAttributes.hpp"
#include "platform/display/Stage.hpp"
#include "platform/time/Clock.hpp"

class GameHost {
 public:
  virtual ~GameHost() = default;

  // The clock the application loop runs on.
  virtual std::unique_ptr<platform::Clock> makeClock() = 0;
  // Makes the window and its stage from the attributes and attaches the
  // window to the application (its pass hooks and frame rate).
  virtual void createWindow(const platform::WindowAttributes& attributes, platform::Application& application) = 0;
  virtual platform::Stage& stage() = 0;
  // Runs the application loop until the application quits; gives the
  // loop's exit code.
  virtual int exec(platform::Application& application) = 0;
};
