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

// fontconfig keeps its configuration for the whole run on purpose, and a
// loaded library is kept alive by its own completed load (libraries are never
// unloaded), so a library dropped here stays.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n"
         "leak:platform::AssetLibrary::load\n"
         "leak:platform::AnimateLibrary::load\n"
         "leak:platform::libraryFromBundle\n";
}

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
