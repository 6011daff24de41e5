/*
 * Opens SDL's default audio device in the mixer's format, and SDL's callback fills each buffer
 * from the shared mixer without ever waiting; closing the device also ends the audio subsystem
 * opened for it.
 */
#include "platform/media/SdlAudioOutput.hpp"

#include <SDL.h>

#include <cstdint>

#include "platform/media/Mixer.hpp"

namespace platform {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec wanted{};
  wanted.freq = SoundSamples::sampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = SoundSamples::channels;
  wanted.samples = 1024;  // about 23 ms: short enough that a volume change is heard at once
  wanted.callback = &SdlAudioOutput::fill;
  // fill() casts this pointer back to the mixer.
  wanted.userdata = &Mixer::shared();
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    // This balances the init above, as the destructor does.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Unpausing starts the callback.
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(device));
}

SdlAudioOutput::~SdlAudioOutput() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::fill(void* mixer, Uint8* stream, int length) {
  // Bytes become frames: 4096 bytes give 1024 frames.
  const auto frames = static_cast<std::size_t>(length) / (sizeof(std::int16_t) * SoundSamples::channels);
  static_cast<Mixer*>(mixer)->mixWithoutWaiting(reinterpret_cast<std::int16_t*>(stream), frames);
}

}  // namespace platform
