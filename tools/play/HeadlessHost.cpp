#include "HeadlessHost.hpp"

#include <fstream>
#include <stdexcept>

#include "platform/display/MovieClip.hpp"
#include "platform/time/VirtualClock.hpp"

HeadlessHost::HeadlessHost(long long passes, PlayScript script, std::map<long long, std::string> shots,
                           std::unique_ptr<platform::AudioOutput> audio)
    : passes_(passes), script_(std::move(script)), shots_(std::move(shots)), audio_(std::move(audio)) {}

std::unique_ptr<platform::Clock> HeadlessHost::makeClock() { return std::make_unique<platform::VirtualClock>(); }

void HeadlessHost::createWindow(const platform::Value& attributes, platform::Application& application) {
  auto integer = [](const platform::Value& value, int fallback) { return value.is_number() ? value.get<int>() : fallback; };
  const auto& context = attributes.at("context");
  stage_ = std::make_shared<platform::Stage>(integer(attributes.at("width"), 800), integer(attributes.at("height"), 600),
                                             static_cast<uint32_t>(integer(context.at("background"), 0xFFFFFF)));
  stage_->setFrameRate(application.frameRate());
  stage_->setFullScreen(attributes.at("fullscreen").is_boolean() && attributes.at("fullscreen").get<bool>());
  stage_->addChild(std::make_shared<platform::MovieClip>());  // the root clip

  auto& hooks = application.hooks();
  hooks.input = [this, &application] { deliverInput(application); };
  hooks.clips = [this](double elapsed) { stage_->advanceClips(elapsed); };
  hooks.enterFrame = [] { platform::DisplayObject::broadcastEnterFrame(); };
}

void HeadlessHost::deliverInput(platform::Application& application) {
  for (const auto& event : script_.eventsOf(pass_)) {
    if (event.name == "move") {
      stage_->mouseMove(event.a, event.b);
    } else if (event.name == "down") {
      stage_->mouseDown(event.a, event.b);
    } else if (event.name == "up") {
      stage_->mouseUp(event.a, event.b);
    } else if (event.name == "click") {
      stage_->mouseDown(event.a, event.b);
      stage_->mouseUp(event.a, event.b);
    } else if (event.name == "rightclick") {
      stage_->rightMouseDown(event.a, event.b);
      stage_->rightMouseUp(event.a, event.b);
    } else if (event.name == "resize") {
      stage_->setStageSize(static_cast<int>(event.a), static_cast<int>(event.b));
      platform::Event resize(platform::Event::RESIZE);
      stage_->dispatchEvent(resize);
    } else if (event.name == "quit") {
      application.quit(0);
    }
  }
}

int HeadlessHost::exec(platform::Application& application) {
  const double passTime = 1000.0 / application.frameRate();
  for (pass_ = 1; pass_ <= passes_ && !application.quitting(); ++pass_) {
    application.runPass();
    audio_->advance(passTime);
    if (auto shot = shots_.find(pass_); shot != shots_.end()) writeShot(shot->second);
  }
  return application.exitCode();
}

void HeadlessHost::writeShot(const std::string& path) {
  const auto png = renderer_.render(*stage_).encodePng();
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}
