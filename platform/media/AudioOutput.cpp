#include "platform/media/AudioOutput.hpp"

#include "platform/media/SdlAudioOutput.hpp"
#include "platform/media/SilentAudioOutput.hpp"

namespace platform {

std::unique_ptr<AudioOutput> openAudioOutput() {
  if (auto device = SdlAudioOutput::open()) return device;
  return std::make_unique<SilentAudioOutput>();
}

}  // namespace platform
