/*
 * Turns an asset manifest into JSON text in one of two forms: the entries as a JSON array, or the
 * whole entry list packed into one string by a small serializer. toJson writes the manifest keys
 * in a fixed order and takes the default version from the form. The serialized form converts each
 * entry with entryJson, then runs the list through Serializer. Serializer keeps a table of the
 * strings it has already written, so a repeated string becomes a back-reference. percentEncode is
 * the escaping that serializer applies to every string it writes.
 */
#include "tools/content/AssetList.hpp"

#include <cmath>
#include <map>
#include <sstream>

namespace content {

AssetEntry AssetEntry::file(std::string path, std::string type, std::optional<long long> size) {
  AssetEntry entry;
  // id is copied from path before path is moved; swapping the two lines would leave id holding a
  // moved-from string.
  entry.id = path;
  entry.path = std::move(path);
  entry.type = std::move(type);
  entry.size = size;
  return entry;
}

Json entryJson(const AssetEntry& entry) {
  Json object = Json::object();
  if (entry.id) object["id"] = *entry.id;
  if (entry.path) object["path"] = *entry.path;
  if (entry.pathGroup) object["pathGroup"] = *entry.pathGroup;
  if (entry.size) object["size"] = *entry.size;
  if (entry.type) object["type"] = *entry.type;
  if (entry.preload) object["preload"] = *entry.preload;
  if (entry.className) object["className"] = *entry.className;
  return object;
}

Json AssetManifest::toJson(AssetListForm form) const {
  Json root = Json::object();
  if (name) root["name"] = *name;
  if (libraryType) root["libraryType"] = *libraryType;
  // libraryArgs is always written, as an empty array when it has no items.
  root["libraryArgs"] = libraryArgs;
  if (rootPath) root["rootPath"] = *rootPath;
  // With no version set, the serialized form writes 2 and the array form writes 3.
  root["version"] = version.value_or(form == AssetListForm::serialized ? 2 : 3);
  if (form == AssetListForm::serialized) {
    root["assets"] = serializeAssetList(assets);
  } else {
    Json list = Json::array();
    for (const AssetEntry& entry : assets) list.push_back(entryJson(entry));
    root["assets"] = list;
  }
  return root;
}

// dump(1, '\t') indents one tab per nesting level; a final newline ends the text.
std::string AssetManifest::text(AssetListForm form) const { return toJson(form).dump(1, '\t') + "\n"; }

std::string percentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Bytes are read as unsigned so that UTF-8 bytes above 127 index hex correctly: 0xE6 gives 14
  // and 6, written "%E6".
  for (unsigned char c : text) {
    const bool keep =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

namespace {

class Serializer {
 public:
  void value(const Json& v) {
    switch (v.type()) {
      case Json::value_t::null:
        out_ += 'n';
        break;
      case Json::value_t::boolean:
        out_ += v.get<bool>() ? 't' : 'f';
        break;
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned:
        integer(v.get<long long>());
        break;
      case Json::value_t::number_float:
        number(v.get<double>());
        break;
      case Json::value_t::string:
        string(v.get<std::string>());
        break;
      case Json::value_t::array:
        out_ += 'a';
        for (const Json& item : v) value(item);
        out_ += 'h';
        break;
      case Json::value_t::object:
        out_ += 'o';
        // ordered_json keeps insertion order, so keys come out in the order entryJson added them.
        for (auto it = v.begin(); it != v.end(); ++it) {
          string(it.key());
          value(it.value());
        }
        out_ += 'g';
        break;
      default:
        out_ += 'n';
        break;
    }
  }
  std::string take() { return std::move(out_); }

 private:
  // Zero gets its own letter: 0 gives "z", 5 gives "i5" and -3 gives "i-3".
  void integer(long long n) {
    if (n == 0) {
      out_ += 'z';
    } else {
      out_ += 'i' + std::to_string(n);
    }
  }
  void number(double d) {
    if (std::isnan(d)) {
      out_ += 'k';
    } else if (std::isinf(d)) {
      out_ += d < 0 ? 'm' : 'p';
    } else if (d == std::floor(d) && std::fabs(d) < 2147483648.0) {
      integer(static_cast<long long>(d));
    } else {
      std::ostringstream text;
      text.precision(17);
      text << d;
      out_ += 'd' + text.str();
    }
  }
  // Keys and values share one table, numbered from 0 in first-seen order. For an entry {id:
  // "a.png", path: "a.png"}, "id" is 0, "a.png" is 1 and "path" is 2, so the second "a.png" is
  // written "R1". The length counts encoded bytes: "a b" is written "y5:a%20b".
  void string(const std::string& s) {
    auto found = table_.find(s);
    if (found != table_.end()) {
      out_ += 'R' + std::to_string(found->second);
      return;
    }
    const int index = static_cast<int>(table_.size());
    table_[s] = index;
    const std::string encoded = percentEncode(s);
    out_ += 'y' + std::to_string(encoded.size()) + ':' + encoded;
  }

  std::string out_;
  // The table lives for one Serializer, so each serializeValue call numbers strings from 0 again.
  std::map<std::string, int> table_;
};

}  // namespace

std::string serializeValue(const Json& value) {
  Serializer serializer;
  serializer.value(value);
  return serializer.take();
}

std::string serializeAssetList(const std::vector<AssetEntry>& assets) {
  Json list = Json::array();
  for (const AssetEntry& entry : assets) list.push_back(entryJson(entry));
  return serializeValue(list);
}

}  // namespace content
