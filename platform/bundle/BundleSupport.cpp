#include "platform/bundle/BundleSupport.hpp"

#include "platform/assets/Assets.hpp"
#include "platform/assets/LibraryTypes.hpp"
#include "platform/bundle/AnimateLibrary.hpp"
#include "platform/bundle/AssetBundle.hpp"
#include "platform/bundle/BundleLibraryReader.hpp"
#include "platform/core/SystemFiles.hpp"
#include "platform/display/DecodedPictures.hpp"

namespace platform {

void installBundleSupport() {
  LibraryTypes::registerType(AnimateLibrary::typeName, [](const std::vector<String>& args) {
    return std::make_shared<AnimateLibrary>(args);
  });
  Assets::setBundleReader(readBundleLibrary);
  // The load reads the bundle in a later pass and decodes its pictures
  // there; decoded ahead on the worker meanwhile, they are ready by then.
  Assets::setBundleAhead([](const std::string& path) {
    DecodedPictures::runAhead([path] {
      const auto archive = readWholeFile(path);
      if (!archive) return;
      try {
        const AssetBundle bundle = AssetBundle::fromBytes(*archive);
        for (const auto& entry : bundle.data()) {
          DecodedPictures::decodeOnceAhead(entry.second);
        }
      } catch (const std::exception&) {
        // A bundle that cannot be read fails in its load, with its message.
      }
    });
  });
}

}  // namespace platform
