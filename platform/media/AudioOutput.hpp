#pragma once
// Where the mix goes. The application opens one output at start and hands it
// the time of every pass:
// - SdlAudioOutput plays through the sound device; the device's own thread
//   pulls the mix, so advance() does nothing.
// - SilentAudioOutput stands in when there is no device: it mixes and drops
//   the time each pass advanced, so positions move and completions come.
// - RecordingAudioOutput does the same and writes the mix to a WAV file (the
//   test driver's --wav).
// With the virtual clock every pass advances exactly 1000/30 ms, 1470 frames.

#include <memory>

namespace platform {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Called once a pass, on the display thread, with the milliseconds the
  // pass's clock moved on.
  virtual void advance(double milliseconds) = 0;
};

// The device when there is one, else the silent output. It also makes the
// sound decoder's thread, ahead of the first sound.
std::unique_ptr<AudioOutput> openAudioOutput();

}  // namespace platform
