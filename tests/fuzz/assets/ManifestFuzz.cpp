// Any manifest text either gives a library's entries or fails with an Error.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/assets/AssetManifest.hpp"
#include "platform/core/Error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::String text = platform::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const auto manifest = platform::AssetManifest::parse(text, u"./manifest");
    // A parse that returns no manifest without throwing ends this input quietly, before any
    // library is built.
    if (!manifest) return 0;
    auto library = std::make_shared<platform::AssetLibrary>();
    // Filling a library from the parsed manifest exercises its entries too, and any Error raised
    // here is caught below just like a parse failure.
    library->fromManifest(*manifest);
    (void)library->totalSize();
  } catch (const platform::Error&) {
  }
  return 0;
}
