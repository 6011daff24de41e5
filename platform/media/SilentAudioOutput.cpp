#include "platform/media/SilentAudioOutput.hpp"

#include <algorithm>
#include <cmath>

#include "platform/media/Mixer.hpp"

namespace platform {

void SilentAudioOutput::advance(double milliseconds) { mixFor(milliseconds); }

void SilentAudioOutput::mixFor(double milliseconds) {
  if (!(milliseconds > 0)) return;
  elapsed_ += milliseconds;
  // Frames are counted from the start, so fractions of a frame never add up
  // to a drift.
  const auto due = static_cast<std::uint64_t>(std::floor(elapsed_ * SoundSamples::sampleRate / 1000.0 + 1e-6));
  constexpr std::size_t blockFrames = 4096;
  block_.resize(blockFrames * SoundSamples::channels);
  while (mixedFrames_ < due) {
    const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(blockFrames, due - mixedFrames_));
    Mixer::shared().mix(block_.data(), frames);
    take(block_.data(), frames);
    mixedFrames_ += frames;
  }
}

}  // namespace platform
