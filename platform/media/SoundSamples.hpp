#pragma once
// Decoded sound as the mixer plays it: 16-bit stereo frames at the mixer's
// rate, left and right interleaved. Every sound is brought to this form once,
// when it is decoded, so that mixing never converts or resamples.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct SoundSamples {
  static constexpr int sampleRate = 44100;
  static constexpr int channels = 2;

  std::vector<std::int16_t> interleaved;

  std::size_t frames() const { return interleaved.size() / channels; }
  double milliseconds() const { return frames() * 1000.0 / sampleRate; }
};

}  // namespace platform
