#pragma once
// Ogg Vorbis encoding of synthesized sound.

#include <vector>

#include "tools/content/Zip.hpp"

namespace content {

// Interleaved samples in -1..1; quality -0.1..1 (libvorbisenc VBR).
Bytes encodeOggVorbis(const std::vector<float>& interleaved, int channels, int sampleRate, float quality = 0.4f);

// A short stereo tone, the quickest fixture sound.
Bytes toneOgg(double seconds, double frequency = 440, int sampleRate = 22050);

}  // namespace content
