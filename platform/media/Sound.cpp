/*
 * Wraps decoded samples: fromBytes() decodes Ogg Vorbis, and play() hands the samples to a new
 * channel.
 */
#include "platform/media/Sound.hpp"

#include "platform/media/VorbisDecoder.hpp"

namespace platform {

Sound::Sound(std::shared_ptr<const SoundSamples> samples) : samples_(std::move(samples)) {}

std::shared_ptr<Sound> Sound::fromBytes(const Bytes& bytes) {
  auto samples = decodeOggVorbis(bytes);
  if (!samples) return nullptr;
  return std::make_shared<Sound>(std::move(samples));
}

std::shared_ptr<SoundChannel> Sound::play(double startMilliseconds, int loops,
                                          std::optional<SoundTransform> transform) const {
  if (!hasData()) return nullptr;
  // A loop count below 2 becomes one play; without a transform the sound plays at full volume,
  // centred.
  return SoundChannel::start(samples_, startMilliseconds, loops >= 2 ? loops : 1, transform.value_or(SoundTransform()));
}

}  // namespace platform
