// Any byte sequence read as a library bundle ends in a library (and its root
// clip) or an Error, never in a crash, a hang or an unbounded allocation.

#include <cstddef>
#include <cstdint>

#include "platform/assets/Assets.hpp"
#include "platform/bundle/AnimateLibrary.hpp"
#include "platform/bundle/AssetBundle.hpp"
#include "platform/bundle/BundleLibraryReader.hpp"
#include "platform/bundle/BundleSupport.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/PassQueue.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform;
  static const bool installed = [] {
    installBundleSupport();
    return true;
  }();
  (void)installed;
  try {
    const AssetBundle bundle = AssetBundle::fromBytes({data, size});
    const auto library = libraryFromBundle(bundle);
    if (auto* clips = dynamic_cast<AnimateLibrary*>(library.get())) {
      library->load();
      PassQueue::beginPass();
      PassQueue::deliver();
      if (clips->isLoaded()) clips->getMovieClip(String());
    }
  } catch (const Error&) {
  }
  PassQueue::clear();
  return 0;
}
