/*
 * Runs the game without a screen. Before each pass, that pass's scripted input goes into a
 * headless window; the application then runs the pass, the audio output moves on by one pass's
 * time, and a PNG is written if that pass has a shot. createWindow has to run before exec, because
 * queueInput, stage and writeShot all use window_. The loop ends after passes_ passes, or earlier
 * once the application is quitting, and returns the application's exit code.
 */
#include "HeadlessHost.hpp"

#include <fstream>
#include <stdexcept>

#include "platform/display/MovieClip.hpp"
#include "platform/time/VirtualClock.hpp"

HeadlessHost::HeadlessHost(long long passes, PlayScript script, std::map<long long, std::string> shots,
                           std::unique_ptr<platform::AudioOutput> audio)
    : passes_(passes), script_(std::move(script)), shots_(std::move(shots)), audio_(std::move(audio)) {}

std::unique_ptr<platform::Clock> HeadlessHost::makeClock() { return std::make_unique<platform::VirtualClock>(); }

void HeadlessHost::createWindow(const platform::WindowAttributes& attributes, platform::Application& application) {
  // Frames are drawn only for the shots asked for.
  window_ = std::make_unique<platform::HeadlessWindow>(attributes, false);
  window_->stage().addChild(std::make_shared<platform::MovieClip>());  // the root clip
  window_->attach(application);
}

void HeadlessHost::queueInput(long long pass) {
  using Button = platform::Window::Button;
  for (const auto& event : script_.eventsOf(pass)) {
    if (event.name == "move") {
      window_->queueMouseMove(event.a, event.b);
    } else if (event.name == "down") {
      window_->queueMouseDown(event.a, event.b);
    } else if (event.name == "up") {
      window_->queueMouseUp(event.a, event.b);
    } else if (event.name == "click") {
      // A click queues its down and its up at the same point, so both reach the game in the same
      // pass.
      window_->queueMouseDown(event.a, event.b);
      window_->queueMouseUp(event.a, event.b);
    } else if (event.name == "rightclick") {
      window_->queueMouseDown(event.a, event.b, Button::Right);
      window_->queueMouseUp(event.a, event.b, Button::Right);
    } else if (event.name == "resize") {
      window_->queueResize(static_cast<int>(event.a), static_cast<int>(event.b));
    } else if (event.name == "quit") {
      window_->queueQuit();
    }
  }
}

int HeadlessHost::exec(platform::Application& application) {
  // Pass time in milliseconds: at 30 frames a second each pass moves the audio on by 1000 / 30 =
  // 33.3.
  const double passTime = 1000.0 / application.frameRate();
  // quitting is checked only before each pass, so a quit that takes effect during a pass still
  // lets that pass's audio step and shot run.
  for (long long pass = 1; pass <= passes_ && !application.quitting(); ++pass) {
    queueInput(pass);  // delivered at the pass's input step
    application.runPass();
    audio_->advance(passTime);
    // Shots are keyed by pass number, so a shot for pass 0 or for a pass after passes_ is never
    // written.
    if (auto shot = shots_.find(pass); shot != shots_.end()) writeShot(shot->second);
  }
  return application.exitCode();
}

void HeadlessHost::writeShot(const std::string& path) {
  const auto png = window_->renderFrame().encodePng();
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // The stream is checked after the write, so a file that could not be opened and a write that
  // failed both raise here.
  if (!file) throw std::runtime_error("cannot write " + path);
}
