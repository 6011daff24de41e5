#pragma once
// The game's host: an SDL window on the real clock, the sound device (or
// silence without one), and SDL's message box for fatal errors.
//
// The window owns the stage: Main's window resize goes through the window
// (platform::Window::current()) and takes effect at once; when the player
// resizes the window the stage takes the window's size and receives
// "resize".

#include <memory>

#include "platform/app/SdlWindow.hpp"
#include "platform/media/AudioOutput.hpp"

#include "GameHost.hpp"

class SdlHost : public GameHost {
 public:
  SdlHost();
  ~SdlHost() override;

  std::unique_ptr<platform::Clock> makeClock() override;
  void createWindow(const platform::WindowAttributes& attributes, platform::Application& application) override;
  platform::Stage& stage() override { return window_->stage(); }
  int exec(platform::Application& application) override;

 private:
  std::unique_ptr<platform::SdlWindow> window_;
  std::unique_ptr<platform::AudioOutput> audio_;
  double lastPassTime_ = 0;
};
