// Font files come from the game's working folder: any bytes must end in a
// font without a face or in a font that lays out and draws, never in a crash.
// The input forms are those of FontInput.hpp.

#include <cstddef>
#include <cstdint>

#include "FontInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzzfont::layOutAndDraw(platform::Font::fromBytes(fuzzfont::fontBytes(data, size), u"Fuzzed"));
  return 0;
}
