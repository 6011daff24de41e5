#pragma once
// Library classes by the class name that a manifest gives as "libraryType".
// A manifest with a "libraryType" gets a library of the registered class,
// made with the manifest's "libraryArgs"; the asset entries are then filled
// in (from the manifest, or from the bundle for a library made from a bundle).
//
// The bundle area registers its clip library at start-up:
//
//   platform::LibraryTypes::registerType(u"swf.exporters.animate.AnimateLibrary",
//       [](const std::vector<platform::String>& args) { return std::make_shared<AnimateLibrary>(args); });

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/String.hpp"

namespace platform {

class AssetLibrary;

using LibraryFactory = std::function<std::shared_ptr<AssetLibrary>(const std::vector<String>& libraryArgs)>;

class LibraryTypes {
 public:
  static void registerType(const String& className, LibraryFactory factory);
  static bool has(const String& className);
  // A new library of the class; for a name that is not registered, the
  // warning "[AssetLibrary] WARNING: Could not find library type: " + name on
  // standard output (among the traces), and null.
  static std::shared_ptr<AssetLibrary> create(const String& className, const std::vector<String>& libraryArgs);
  static void clear();
};

}  // namespace platform
