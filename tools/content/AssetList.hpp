#pragma once
// Asset lists, as the asset manifest "manifest/default.json" and a bundle's
// "library.json" carry them: a JSON object with "name", "libraryType",
// "libraryArgs", "rootPath", "version" and "assets", where "assets" is either
// a JSON array of entries or, with "version" 2 or less, one string in the
// compact serialized value text.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

using Json = nlohmann::ordered_json;

struct AssetEntry {
  std::optional<std::string> id;  // absent: the reader takes "path" as the id
  std::optional<std::string> path;
  std::optional<std::string> type;  // "TEXT", "BINARY", "IMAGE", "FONT", "SOUND", "MUSIC", "TEMPLATE"
  std::optional<long long> size;
  std::optional<bool> preload;
  std::optional<std::string> className;
  std::optional<std::vector<std::string>> pathGroup;

  // The usual entry: id and path the same.
  static AssetEntry file(std::string path, std::string type, std::optional<long long> size = {});
};

enum class AssetListForm {
  jsonArray,  // "assets" a JSON array; "version" 3 is written
  serialized  // "assets" one string of serialized values; "version" 2
};

struct AssetManifest {
  std::optional<std::string> name;
  std::optional<std::string> libraryType;
  std::vector<std::string> libraryArgs;
  std::optional<std::string> rootPath;
  std::vector<AssetEntry> assets;
  // The "version" written; absent: 3 for the array form, 2 for the serialized.
  std::optional<int> version;

  Json toJson(AssetListForm form) const;
  std::string text(AssetListForm form) const;  // toJson, indented
};

// One entry as a JSON object, keys in the order id, path, pathGroup, size,
// type, preload, className (absent ones left out).
Json entryJson(const AssetEntry& entry);

// The serialized value text of a JSON value: "n", "t", "f", "z", "i", "d",
// "y<len>:<percent-encoded>" with repeats as "R<index>", "a...h", "o...g".
std::string serializeValue(const Json& value);
std::string serializeAssetList(const std::vector<AssetEntry>& assets);

// Percent-encoding of a string as the serialized form writes it: letters,
// digits, "-", "_" and "." stay, every other byte becomes "%XX".
std::string percentEncode(const std::string& text);

}  // namespace content
