#include "SdlHost.hpp"

#include "platform/display/MovieClip.hpp"
#include "platform/time/SteadyClock.hpp"

// Errors raised before the window exists (a bad manifest) get the box too.
SdlHost::SdlHost() { platform::installSdlMessageBox(); }

SdlHost::~SdlHost() {
  // The sound device closes before the window takes SDL's video down.
  audio_.reset();
  window_.reset();
}

std::unique_ptr<platform::Clock> SdlHost::makeClock() { return std::make_unique<platform::SteadyClock>(); }

void SdlHost::createWindow(const platform::WindowAttributes& attributes, platform::Application& application) {
  window_ = std::make_unique<platform::SdlWindow>(attributes);
  window_->stage().addChild(std::make_shared<platform::MovieClip>());  // the root clip
  audio_ = platform::openAudioOutput();

  window_->attach(application);
  // After the frame is shown the mix moves on by the time since the last pass.
  auto& hooks = application.hooks();
  hooks.draw = [this, &application, drawFrame = hooks.draw] {
    if (drawFrame) drawFrame();
    const double now = application.passTime();
    if (lastPassTime_ > 0) audio_->advance(now - lastPassTime_);
    lastPassTime_ = now;
  };
}

int SdlHost::exec(platform::Application& application) { return application.exec(); }
