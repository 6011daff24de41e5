// Hostile sound files: whatever the bytes, decoding ends in samples or in
// none. Input that starts with 0 is a whole file; any other input patches a
// valid file (pairs of an offset byte pair and a value), which reaches far
// deeper into the decoder than random bytes do.

#include <cstddef>
#include <cstdint>

#include "platform/media/VorbisDecoder.hpp"
#include "tests/media/OggVorbisTestFile.hpp"

namespace {

const platform::Bytes& validFile(int which) {
  static const platform::Bytes files[] = {
      testsound::oggTone(0.3, 2, 44100),
      testsound::oggTone(0.3, 1, 22050),
      testsound::oggTone(0.2, 3, 48000),
  };
  return files[which % 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  platform::Bytes bytes;
  if (data[0] == 0) {
    bytes.assign(data + 1, data + size);
  } else {
    bytes = validFile(data[0]);
    for (std::size_t at = 1; at + 3 <= size; at += 3) {
      const std::size_t offset = (static_cast<std::size_t>(data[at]) << 8 | data[at + 1]) % bytes.size();
      bytes[offset] = data[at + 2];
    }
    if (size % 7 == 0) bytes.resize(bytes.size() * data[size - 1] / 256);  // cut short as well
  }
  auto samples = platform::decodeOggVorbis(bytes);
  if (samples && (samples->frames() == 0 || samples->interleaved().size() % 2 != 0)) __builtin_trap();
  return 0;
}
