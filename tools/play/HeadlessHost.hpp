#pragma once
// The test driver's host: a window without a screen on the virtual clock.
// Each pass delivers the script's events of that pass as window input; after
// the pass the mix moves on by the pass's time and the frames asked for are
// written as PNG files.

#include <map>
#include <memory>
#include <string>

#include "platform/media/AudioOutput.hpp"
#include "platform/render/Renderer.hpp"

#include "GameHost.hpp"
#include "PlayScript.hpp"

class HeadlessHost : public GameHost {
 public:
  HeadlessHost(long long passes, PlayScript script, std::map<long long, std::string> shots,
               std::unique_ptr<platform::AudioOutput> audio);

  std::unique_ptr<platform::Clock> makeClock() override;
  void createWindow(const platform::Value& attributes, platform::Application& application) override;
  platform::Stage& stage() override { return *stage_; }
  int exec(platform::Application& application) override;

 private:
  void deliverInput(platform::Application& application);
  void writeShot(const std::string& path);

  long long passes_;
  PlayScript script_;
  std::map<long long, std::string> shots_;
  std::unique_ptr<platform::AudioOutput> audio_;
  std::shared_ptr<platform::Stage> stage_;
  platform::Renderer renderer_;
  long long pass_ = 0;
};
