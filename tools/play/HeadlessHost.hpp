#pragma once
// The test driver's host: a headless window on the virtual clock. Before
// each pass the script's events of that pass go into the window's input
// queue; after the pass the mix moves on by the pass's time and the frames
// asked for are written as PNG files.

#include <map>
#include <memory>
#include <string>

#include "platform/app/HeadlessWindow.hpp"
#include "platform/media/AudioOutput.hpp"

#include "GameHost.hpp"
#include "PlayScript.hpp"

class HeadlessHost : public GameHost {
 public:
  HeadlessHost(long long passes, PlayScript script, std::map<long long, std::string> shots,
               std::unique_ptr<platform::AudioOutput> audio);

  std::unique_ptr<platform::Clock> makeClock() override;
  void createWindow(const platform::WindowAttributes& attributes, platform::Application& application) override;
  platform::Stage& stage() override { return window_->stage(); }
  int exec(platform::Application& application) override;

 private:
  void queueInput(long long pass);
  void writeShot(const std::string& path);

  long long passes_;
  PlayScript script_;
  std::map<long long, std::string> shots_;
  std::unique_ptr<platform::AudioOutput> audio_;
  std::unique_ptr<platform::HeadlessWindow> window_;
};
