#include "platform/bundle/BundleLibraryReader.hpp"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/AssetDecoders.hpp"
#include "platform/assets/AssetManifest.hpp"
#include "platform/assets/AssetTypes.hpp"
#include "platform/assets/LibraryTypes.hpp"
#include "platform/bundle/RawInflate.hpp"
#include "platform/bundle/ZipReader.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileText.hpp"

namespace platform {

namespace {

const String assetListName = u"library.json";

std::string tooLarge(const String& name, std::size_t limit) {
  return "The bundle entry \"" + toUtf8(name) + "\" is larger than " + std::to_string(limit >> 20) + " MiB";
}

std::size_t limitOf(const String& type) {
  return type == AssetTypes::TEXT ? BundleEntryLimits::text : BundleEntryLimits::other;
}

// Decodes the bytes by the asset's type into the library's cache of that
// kind; bytes that decode to nothing leave the cache empty, so the read gives
// nothing, as a missing file does. Only what is decoded stays.
void fillFromBundle(AssetLibrary& library, const String& symbol, const String& type, Bytes bytes) {
  const AssetDecoders& decoders = assetDecoders();
  if (type == AssetTypes::FONT) {
    if (auto font = decoders.font ? decoders.font(bytes) : nullptr) library.cacheFont(symbol, std::move(font));
  } else if (type == AssetTypes::IMAGE) {
    if (auto image = decoders.image ? decoders.image(bytes) : nullptr) library.cacheImage(symbol, std::move(image));
  } else if (type == AssetTypes::SOUND || type == AssetTypes::MUSIC) {
    if (auto sound = decoders.sound ? decoders.sound(bytes) : nullptr) library.cacheSound(symbol, std::move(sound));
  } else if (type == AssetTypes::TEXT) {
    String text = fileText(bytes);
    Bytes().swap(bytes);
    library.cacheText(symbol, std::move(text));
  } else {
    library.cacheBytes(symbol, std::move(bytes));
  }
}

// The entries of an archive already read.
class ReadEntries {
 public:
  explicit ReadEntries(const AssetBundle& bundle) : bundle_(bundle) {}
  bool has(const String& name) const { return bundle_.has(name); }
  std::vector<String> names() const {
    std::vector<String> names;
    for (const auto& [name, bytes] : bundle_.data()) names.push_back(name);
    return names;
  }
  Bytes take(const String& name, std::size_t limit) {
    const Bytes& bytes = *bundle_.find(name);
    if (bytes.size() > limit) throw Error(tooLarge(name, limit));
    return bytes;
  }
  void checkTheRest() {}

 private:
  const AssetBundle& bundle_;
};

// The entries of an archive by name, a later one of a name in place of an
// earlier one, inflated only as they are taken: each up to the limit it is
// taken with, all together up to AssetBundle::maxInflatedBytes.
class ArchiveEntries {
 public:
  explicit ArchiveEntries(const Bytes& archive) : entries_(ZipReader(archive).entries()) {
    for (const ZipEntry& entry : entries_) byName_[entry.name] = &entry;
  }
  bool has(const String& name) const { return byName_.contains(name); }
  std::vector<String> names() const {
    std::vector<String> names;
    for (const auto& [name, entry] : byName_) names.push_back(name);
    return names;
  }
  Bytes take(const String& name, std::size_t limit) {
    const ZipEntry& entry = *byName_.at(name);
    taken_.insert(&entry);
    const std::size_t left = AssetBundle::maxInflatedBytes - inflated_;
    Bytes bytes = limit <= left || !entry.deflated ? ZipReader::bytesOf(entry, limit, tooLarge(name, limit))
                                                   : ZipReader::bytesOf(entry, left, ZipReader::tooLargeArchive);
    if (entry.deflated) inflated_ += bytes.size();
    return bytes;
  }
  // Every deflated entry is inflated, whether the library takes it or not, so
  // that a damaged one fails the load wherever it lies; what an entry not
  // taken gives is not kept.
  void checkTheRest() {
    for (const ZipEntry& entry : entries_) {
      if (!entry.deflated || taken_.contains(&entry)) continue;
      inflateRawInto(entry.data, AssetBundle::maxInflatedBytes - inflated_, ZipReader::tooLargeArchive,
                     [this](std::span<const std::uint8_t> piece) { inflated_ += piece.size(); });
    }
  }

 private:
  std::vector<ZipEntry> entries_;
  std::map<String, const ZipEntry*> byName_;
  std::set<const ZipEntry*> taken_;
  std::size_t inflated_ = 0;
};

template <class Entries>
std::shared_ptr<AssetLibrary> makeLibrary(Entries& entries) {
  if (!entries.has(assetListName)) {
    auto library = std::make_shared<AssetLibrary>();
    for (const String& name : entries.names()) {
      AssetLibrary::Entry entry;
      entry.type = AssetTypes::BINARY;
      library->setEntry(name, std::move(entry));
      library->cacheBytes(name, entries.take(name, BundleEntryLimits::other));
    }
    return library;
  }

  std::optional<AssetManifest> manifest;
  {
    const Bytes listBytes = entries.take(assetListName, BundleEntryLimits::assetList);
    manifest = AssetManifest::parse(fileText(listBytes), String());
  }
  std::shared_ptr<AssetLibrary> library;
  if (manifest) {
    library = manifest->libraryType ? LibraryTypes::create(*manifest->libraryType, manifest->libraryArgs)
                                    : std::make_shared<AssetLibrary>();
  }
  if (!library) {
    entries.checkTheRest();
    return nullptr;
  }

  for (const ManifestEntry& item : manifest->assets) {
    const auto symbol = item.symbol();
    if (!symbol) continue;
    AssetLibrary::Entry entry;  // no path: every read comes from the caches
    entry.type = item.type.value_or(AssetTypes::BINARY);
    library->setEntry(*symbol, entry);
    if (item.path && entries.has(*item.path)) {
      fillFromBundle(*library, *symbol, *entry.type, entries.take(*item.path, limitOf(*entry.type)));
    }
  }
  entries.checkTheRest();
  return library;
}

}  // namespace

std::shared_ptr<AssetLibrary> libraryFromBundle(const AssetBundle& bundle) {
  ReadEntries entries(bundle);
  return makeLibrary(entries);
}

std::shared_ptr<AssetLibrary> readBundleLibrary(const String&, const Bytes& archive) {
  ArchiveEntries entries(archive);
  return makeLibrary(entries);
}

}  // namespace platform
