#pragma once
// Mixing without a device: the test pulls frames from the mixer itself and
// runs the pass that delivers completions when it wants them.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/PassQueue.hpp"
#include "platform/media/Mixer.hpp"
#include "platform/media/Sound.hpp"

namespace testsound {

class OfflineMix : public ::testing::Test {
 protected:
  void SetUp() override { afresh(); }
  void TearDown() override { afresh(); }

  static void afresh() {
    platform::Mixer::shared().reset();
    platform::PassQueue::clear();
  }

  // The next frames of the mix, interleaved left and right.
  static std::vector<std::int16_t> mix(std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    platform::Mixer::shared().mix(out.data(), frames);
    return out;
  }

  // One pass of the application loop, as far as sounds are concerned.
  static void pass() {
    platform::PassQueue::beginPass();
    platform::PassQueue::deliver();
  }
};

// Every frame holds the same pair of values.
inline std::shared_ptr<platform::Sound> constantSound(std::size_t frames, std::int16_t left, std::int16_t right) {
  std::vector<std::int16_t> interleaved(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    interleaved[2 * i] = left;
    interleaved[2 * i + 1] = right;
  }
  return std::make_shared<platform::Sound>(std::make_shared<platform::SoundSamples>(interleaved));
}

// Frame i holds i + 1 on both sides, so a mixed sample tells where the sound
// played from (and 0 means silence).
inline std::shared_ptr<platform::Sound> countingSound(std::size_t frames) {
  std::vector<std::int16_t> interleaved(frames * 2);
  for (std::size_t i = 0; i < frames; ++i)
    interleaved[2 * i] = interleaved[2 * i + 1] = static_cast<std::int16_t>(i + 1);
  return std::make_shared<platform::Sound>(std::make_shared<platform::SoundSamples>(interleaved));
}

}  // namespace testsound
