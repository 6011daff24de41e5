#include "platform/media/AudioOutput.hpp"

#include "platform/media/DecodeWorker.hpp"
#include "platform/media/SdlAudioOutput.hpp"
#include "platform/media/SilentAudioOutput.hpp"

namespace platform {

std::unique_ptr<AudioOutput> openAudioOutput() {
  // The decoder's thread is made before any sound, not in the pass that
  // starts the first track.
  DecodeWorker::shared().start();
  if (auto device = SdlAudioOutput::open()) return device;
  return std::make_unique<SilentAudioOutput>();
}

}  // namespace platform
