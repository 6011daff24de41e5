#pragma once
// What the player sees while "loading" and "default" load: a thin progress
// bar across the middle of the stage. start() takes the bar away and reports
// completion, which starts the game.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"

class DefaultPreloader : public platform::Sprite {
 public:
  explicit DefaultPreloader(platform::Stage& stage);

  void update(std::int64_t loaded, std::int64_t total);
  void start();
  // Called once by start().
  std::function<void()> onComplete;

 private:
  void drawBar(double fraction);

  platform::Stage& stage_;
  bool started_ = false;
};
