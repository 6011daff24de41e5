// Hostile sound files: whatever the bytes, decoding ends in a sound or in none.
#include <cstddef>
#include <cstdint>

#include "platform/media/Sound.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto sound = platform::Sound::fromBytes(platform::Bytes(data, data + size));
  if (sound && !sound->hasData()) __builtin_trap();
  return 0;
}
