#pragma once
// The fixed asset configuration: the asset root, the bundle of each library,
// the manifest of "default", the libraries that load before the game starts,
// and the pen font's registration.

#include <memory>
#include <optional>
#include <vector>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/core/String.hpp"
#include "platform/core/Value.hpp"

class ManifestResources {
 public:
  // Preload libraries that were registered already when init ran (none).
  static inline std::vector<std::shared_ptr<platform::AssetLibrary>> preloadLibraries;
  // Names of the libraries the preloader loads: "loading", "default".
  static inline std::vector<platform::String> preloadLibraryNames;
  // Folder prefix of every asset path, "./" unless configured.
  static inline platform::String rootPath;

  // Fills the three above and the asset system's path tables, and registers
  // the pen font. A config with "rootPath" sets the root ("/" appended).
  static void init(const std::optional<platform::Value>& config);
};
