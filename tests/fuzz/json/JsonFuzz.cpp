// Any text read as the information file or a board layout ends in a value or
// an Error, never in a crash or a hang; every conversion rule then takes
// whatever the value holds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Error.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Value.hpp"

namespace {

void convert(const platform::Value& value) {
  (void)platform::textForm(value);
  (void)platform::toInteger(value);
  (void)platform::toParsedInteger(value);
  (void)platform::toText(value);
  (void)platform::toNumber(value);
  (void)platform::toNumberList(value);
  if (value.is_structured()) {
    for (const auto& entry : value) convert(entry);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::String text = platform::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)platform::parseInteger(text);
  (void)platform::parseNumber(text);
  (void)platform::trim(text);
  (void)platform::toUtf8(text);
  try {
    convert(platform::parseJson(text));
  } catch (const platform::Error&) {
  }
  return 0;
}
