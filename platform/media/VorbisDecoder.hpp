#pragma once
// Ogg Vorbis bytes to the mixer's samples. The bytes are treated as hostile:
// a stream that libvorbisfile cannot open, or that decodes to no frames,
// gives none; a stream longer than maximumSoundMinutes is cut there.

#include <memory>

#include "platform/core/Bytes.hpp"
#include "platform/media/SoundSamples.hpp"

namespace platform {

inline constexpr int maximumSoundMinutes = 20;

// Mono is played on both sides; of more channels the front left and front
// right are kept. Every sound is resampled to the mixer's rate here, to
// exactly its length times the rate ratio, rounded. Only the first frames
// are decoded before this returns; the background decoder does the rest
// while the sound can already play.
std::shared_ptr<SoundSamples> decodeOggVorbis(const Bytes& bytes);

}  // namespace platform
