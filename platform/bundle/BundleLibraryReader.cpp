#include "platform/bundle/BundleLibraryReader.hpp"

#include "platform/assets/AssetDecoders.hpp"
#include "platform/assets/AssetManifest.hpp"
#include "platform/assets/AssetTypes.hpp"
#include "platform/assets/LibraryTypes.hpp"
#include "platform/core/FileText.hpp"

namespace platform {

namespace {

// Decodes the bytes by the asset's type into the library's cache of that
// kind; bytes that decode to nothing leave the cache empty, so the read gives
// nothing, as a missing file does.
void fillFromBundle(AssetLibrary& library, const String& symbol, const String& type, const Bytes& bytes) {
  const AssetDecoders& decoders = assetDecoders();
  if (type == AssetTypes::FONT) {
    if (auto font = decoders.font ? decoders.font(bytes) : nullptr) library.cacheFont(symbol, std::move(font));
  } else if (type == AssetTypes::IMAGE) {
    if (auto image = decoders.image ? decoders.image(bytes) : nullptr) library.cacheImage(symbol, std::move(image));
  } else if (type == AssetTypes::SOUND || type == AssetTypes::MUSIC) {
    if (auto sound = decoders.sound ? decoders.sound(bytes) : nullptr) library.cacheSound(symbol, std::move(sound));
  } else if (type == AssetTypes::TEXT) {
    library.cacheText(symbol, fileText(bytes));
  } else {
    library.cacheBytes(symbol, bytes);
  }
}

}  // namespace

std::shared_ptr<AssetLibrary> libraryFromBundle(const AssetBundle& bundle) {
  const Bytes* listBytes = bundle.find(u"library.json");
  if (!listBytes) {
    auto library = std::make_shared<AssetLibrary>();
    for (const auto& [name, bytes] : bundle.data()) {
      AssetLibrary::Entry entry;
      entry.type = AssetTypes::BINARY;
      library->setEntry(name, std::move(entry));
      library->cacheBytes(name, bytes);
    }
    return library;
  }

  const auto manifest = AssetManifest::parse(fileText(*listBytes), String());
  if (!manifest) return nullptr;
  std::shared_ptr<AssetLibrary> library = manifest->libraryType
                                              ? LibraryTypes::create(*manifest->libraryType, manifest->libraryArgs)
                                              : std::make_shared<AssetLibrary>();
  if (!library) return nullptr;

  for (const ManifestEntry& item : manifest->assets) {
    const auto symbol = item.symbol();
    if (!symbol) continue;
    AssetLibrary::Entry entry;  // no path: every read comes from the caches
    entry.type = item.type.value_or(AssetTypes::BINARY);
    library->setEntry(*symbol, entry);
    const Bytes* bytes = item.path ? bundle.find(*item.path) : nullptr;
    if (bytes) fillFromBundle(*library, *symbol, *entry.type, *bytes);
  }
  return library;
}

std::shared_ptr<AssetLibrary> readBundleLibrary(const String&, const Bytes& archive) {
  return libraryFromBundle(AssetBundle::fromBytes(archive));
}

}  // namespace platform
