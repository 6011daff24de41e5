/*
 * Turns manifest JSON text into an AssetManifest. parse reads the root's library fields, then
 * takes the asset list either straight from an "assets" array or, for a root of version 2 or
 * lower, from a serialized string, and builds one ManifestEntry per object element through
 * fromValue. The helpers treat a missing key, a null value and a holder that is not an object
 * alike as absent, so each optional field stays empty rather than holding null.
 */
#include "platform/assets/AssetManifest.hpp"

#include "platform/assets/AssetPath.hpp"
#include "platform/assets/SerializedValue.hpp"
#include "platform/core/Json.hpp"

namespace platform {

namespace {

// The key's value, or null when the object lacks it or holds null there.
const Value* field(const Value& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

std::optional<String> textField(const Value& object, const char* key) {
  const Value* value = field(object, key);
  if (!value) return std::nullopt;
  return textForm(*value);
}

std::optional<std::vector<String>> textListField(const Value& object, const char* key) {
  const Value* value = field(object, key);
  if (!value || !value->is_array()) return std::nullopt;
  std::vector<String> texts;
  texts.reserve(value->size());
  // Every element is kept through textForm, whatever its JSON kind; none is skipped.
  for (const auto& element : *value) texts.push_back(textForm(element));
  return texts;
}

}  // namespace

ManifestEntry ManifestEntry::fromValue(const Value& object) {
  ManifestEntry entry;
  entry.id = textField(object, "id");
  entry.path = textField(object, "path");
  entry.pathGroup = textListField(object, "pathGroup");
  if (const Value* size = field(object, "size")) entry.size = toInteger(*size);
  entry.type = textField(object, "type");
  if (const Value* preload = field(object, "preload")) {
    // A boolean is taken as it is; any other kind goes through toNumber, and only a result of 0
    // gives false.
    entry.preload = preload->is_boolean() ? preload->get<bool>() : toNumber(*preload) != 0;
  }
  entry.className = textField(object, "className");
  return entry;
}

std::optional<AssetManifest> AssetManifest::parse(std::u16string_view text, const String& folder) {
  if (text.empty()) return std::nullopt;
  const Value root = parseJson(text);

  AssetManifest manifest;
  manifest.name = textField(root, "name");
  manifest.libraryType = textField(root, "libraryType");
  manifest.libraryArgs = textListField(root, "libraryArgs").value_or(std::vector<String>());

  if (const Value* assets = field(root, "assets")) {
    const Value* version = field(root, "version");
    // Only a numeric version of at most 2 allows the string form; with version 3, a string version
    // or no version, a string "assets" is left as is and yields no entries, since it is not an
    // array.
    const bool serialized = version && version->is_number() && version->get<double>() <= 2;
    Value list;
    if (serialized && assets->is_string()) {
      list = readSerializedValue(fromUtf8(assets->get_ref<const std::string&>()));
    } else {
      list = *assets;
    }
    if (list.is_array()) {
      manifest.assets.reserve(list.size());
      for (const auto& element : list) {
        // Elements that are not objects are dropped without a trace.
        if (element.is_object()) manifest.assets.push_back(ManifestEntry::fromValue(element));
      }
    }
  }

  manifest.rootPath = AssetPath::combineRoot(folder, textField(root, "rootPath"));
  return manifest;
}

}  // namespace platform
