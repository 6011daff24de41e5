// Any byte sequence read as a bundle archive ends in entries or an Error,
// never in a crash, a hang or an unbounded allocation.

#include <cstddef>
#include <cstdint>

#include "platform/bundle/AssetBundle.hpp"
#include "platform/core/Error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const platform::AssetBundle bundle = platform::AssetBundle::fromBytes({data, size});
    std::size_t total = 0;
    for (const auto& [name, bytes] : bundle.data()) total += name.size() + bytes.size();
    (void)total;
  } catch (const platform::Error&) {
  }
  return 0;
}
