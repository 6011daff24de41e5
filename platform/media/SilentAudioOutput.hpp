#pragma once
// The output when there is no sound device: the mix is made and dropped, so
// time goes on for the channels as it would with a device.

#include <cstdint>
#include <vector>

#include "platform/media/AudioOutput.hpp"

namespace platform {

class SilentAudioOutput : public AudioOutput {
 public:
  void advance(double milliseconds) override;

  // Frames mixed so far.
  std::uint64_t frames() const { return mixedFrames_; }

 protected:
  // Mixes the frames that the time advanced by, in blocks, handing each block
  // to take().
  void mixFor(double milliseconds);
  virtual void take(const std::int16_t* /*interleaved*/, std::size_t /*frames*/) {}

 private:
  double elapsed_ = 0;  // milliseconds since the output opened
  std::uint64_t mixedFrames_ = 0;
  std::vector<std::int16_t> block_;
};

}  // namespace platform
