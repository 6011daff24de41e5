// Any text given as a serialized asset list either reads into a value or
// fails with an Error; nothing else may happen.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/assets/SerializedValue.hpp"
#include "platform/core/Error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks how the rest becomes text: UTF-8, or raw UTF-16
  // units (which reach lone surrogates).
  if (size == 0) return 0;
  platform::String text;
  if (data[0] & 1) {
    for (std::size_t i = 1; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  } else {
    text = platform::fromUtf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  }
  try {
    const platform::Value value = platform::readSerializedValue(text);
    (void)platform::textForm(value);
  } catch (const platform::Error&) {
  }
  return 0;
}
