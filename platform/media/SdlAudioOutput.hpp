#pragma once
// The sound device, through SDL2's audio subsystem: 44100 Hz, 16-bit stereo
// (SDL converts when the device wants otherwise). SDL's audio thread calls the
// mixer; the display thread only ever touches the mixer's short hand-over.

#include <memory>

#include <SDL_audio.h>

#include "platform/media/AudioOutput.hpp"

namespace platform {

class SdlAudioOutput : public AudioOutput {
 public:
  // None when SDL has no audio driver or no device opens.
  static std::unique_ptr<SdlAudioOutput> open();
  ~SdlAudioOutput() override;

  void advance(double) override {}

 private:
  explicit SdlAudioOutput(SDL_AudioDeviceID device) : device_(device) {}
  static void fill(void* mixer, Uint8* stream, int length);

  SDL_AudioDeviceID device_;
};

}  // namespace platform
