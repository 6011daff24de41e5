#pragma once
// A parsed asset manifest: the JSON object that describes a library ("name",
// "libraryType", "libraryArgs", "rootPath", "version", "assets").
//
// "assets" is a JSON array of entry objects, or, when the root object has a
// "version" that is a number of at most 2, a JSON string holding the list in
// the serialized value text (SerializedValue.hpp). The manifest's own version
// is 2 either way. Entries are kept as the file wrote them; paths are
// resolved when a library is filled from the manifest.

#include <optional>
#include <vector>

#include "platform/core/String.hpp"
#include "platform/core/Value.hpp"

namespace platform {

// One element of the asset list; each key only when the file has it (a null
// value counts as absent).
struct ManifestEntry {
  std::optional<String> id;
  std::optional<String> path;
  std::optional<std::vector<String>> pathGroup;
  std::optional<int> size;
  std::optional<String> type;
  std::optional<bool> preload;
  std::optional<String> className;

  // The asset's symbol: "id", else "path"; none with neither.
  std::optional<String> symbol() const { return id ? id : path; }

  static ManifestEntry fromValue(const Value& object);
};

struct AssetManifest {
  std::optional<String> name;
  std::optional<String> libraryType;
  std::vector<String> libraryArgs;
  std::vector<ManifestEntry> assets;
  // The folder of the manifest joined with its "rootPath" (AssetPath::combineRoot).
  std::optional<String> rootPath;
  int version = 2;

  // Parses a manifest text read from a file in `folder` (empty for a
  // manifest without a folder, as inside a bundle). An empty text gives no
  // manifest. Text that is not JSON, or an asset list that breaks the
  // serialized grammar, fails with the reader's error. A root that is not an
  // object, or "assets" in neither form, gives no entries.
  static std::optional<AssetManifest> parse(std::u16string_view text, const String& folder);
};

}  // namespace platform
