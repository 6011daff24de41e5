/*
 * Registers the clip library type with LibraryTypes and installs readBundleLibrary as the asset
 * system's bundle reader, so bundle archives load into libraries.
 */
#include "platform/bundle/BundleSupport.hpp"

#include "platform/assets/Assets.hpp"
#include "platform/assets/LibraryTypes.hpp"
#include "platform/bundle/AnimateLibrary.hpp"
#include "platform/bundle/BundleLibraryReader.hpp"

namespace platform {

void installBundleSupport() {
  LibraryTypes::registerType(AnimateLibrary::typeName,
                             [](const std::vector<String>& args) { return std::make_shared<AnimateLibrary>(args); });
  Assets::setBundleReader(readBundleLibrary);
}

}  // namespace platform
