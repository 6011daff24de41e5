/*
 * fromManifest fills the entries and the first-entered order. Each read tries the cache of its
 * kind, then the entry's registered class, and only then the file, through bytesOf and
 * readEntryFile. loadAsset puts one symbol into the cache of its type. load() posts runLoad to the
 * pass queue, and runLoad calls loadAsset for each preload entry in first-entered order, reports
 * progress and settles the shared promise once.
 */
#include "platform/assets/AssetLibrary.hpp"

#include "platform/assets/AssetClasses.hpp"
#include "platform/assets/AssetPath.hpp"
#include "platform/assets/AssetTypes.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileText.hpp"
#include "platform/core/PassQueue.hpp"
#include "platform/core/Trace.hpp"

namespace platform {

namespace {

// An entry whose class name is not registered also gives null, and its file is then read.
const AssetClass* classOf(const AssetLibrary::Entry* entry) {
  if (!entry || !entry->className) return nullptr;
  return AssetClasses::find(*entry->className);
}

// The pointer refers to the value inside the map and stays valid until that key is erased.
template <class Map>
auto findIn(const Map& map, const String& key) -> const typename Map::mapped_type* {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

// The kind of file an asset type reads, for its size limit.
FileKind kindOf(const String& type) {
  if (type == AssetTypes::TEXT) return FileKind::Text;
  if (type == AssetTypes::IMAGE) return FileKind::Picture;
  // Music shares the sound size limit; types not listed here, such as binary, get the limit for
  // other files.
  if (type == AssetTypes::SOUND || type == AssetTypes::MUSIC) return FileKind::Sound;
  if (type == AssetTypes::FONT) return FileKind::Font;
  return FileKind::Other;
}

String refusedText(const String& path, const std::string& refusal) {
  return fromUtf8(refusedFileText(toUtf8(path), refusal));
}

}  // namespace

void AssetLibrary::fromManifest(const AssetManifest& manifest) {
  // With root "lib" and path "a.png" the entry's path is AssetPath::resolve("lib/a.png"); a
  // missing or empty root leaves paths as written.
  const String base = manifest.rootPath && !manifest.rootPath->empty() ? *manifest.rootPath + u"/" : String();
  for (const ManifestEntry& item : manifest.assets) {
    const auto symbol = item.symbol();
    if (!symbol) continue;  // neither "id" nor "path": nothing could name it

    Entry entry;
    // The entry starts as a copy of the earlier one, so keys missing from this item keep their
    // earlier values. Size is the exception: a missing size falls back to 100, not to the earlier
    // size.
    if (const Entry* earlier = this->entry(*symbol)) entry = *earlier;
    entry.size = item.size.value_or(100);
    entry.type = item.type;
    if (item.path) entry.path = AssetPath::resolve(base + *item.path);
    if (item.pathGroup) {
      std::vector<String> group;
      for (const String& path : *item.pathGroup) group.push_back(AssetPath::resolve(base + path));
      entry.pathGroup = std::move(group);
    }
    if (item.preload) entry.preload = *item.preload;
    if (item.className) entry.className = item.className;
    setEntry(*symbol, std::move(entry));
  }
}

void AssetLibrary::setEntry(const String& symbol, Entry entry) {
  // Only the first entry of a symbol is added to order_, so an overwrite keeps its position and
  // makes no duplicate.
  if (entries_.count(symbol) == 0) order_.push_back(symbol);
  entries_[symbol] = std::move(entry);
}

const AssetLibrary::Entry* AssetLibrary::entry(const String& symbol) const { return findIn(entries_, symbol); }

bool AssetLibrary::exists(const String& symbol, const std::optional<String>& type) const {
  const Entry* found = entry(symbol);
  return found && AssetTypes::answers(found->type, type);
}

std::optional<Bytes> AssetLibrary::readEntryFile(const Entry& entry, FileKind kind) const {
  if (!entry.path) return std::nullopt;
  auto contents = readFileOfKind(toUtf8(*entry.path), kind);
  if (!contents.refusal.empty()) {
    const String refused = refusedText(*entry.path, contents.refusal);
    // Text, picture and other refusals abort the read; sound and font refusals are only traced and
    // then treated as a missing file.
    if (kind != FileKind::Sound && kind != FileKind::Font) throw Error(refused);
    trace(refused);
    return std::nullopt;
  }
  // An empty file gives nothing, the same as a missing one.
  if (!contents.bytes || contents.bytes->empty()) return std::nullopt;
  return std::move(contents.bytes);
}

std::optional<Bytes> AssetLibrary::getBytes(const String& symbol) { return bytesOf(symbol, FileKind::Other); }

std::optional<Bytes> AssetLibrary::bytesOf(const String& symbol, FileKind kind) {
  if (const Bytes* cached = cachedBytes(symbol)) return *cached;
  // Cached text answers a byte read as its UTF-8 encoding.
  if (const String* text = cachedText(symbol)) {
    const std::string utf8 = toUtf8(*text);
    return Bytes(utf8.begin(), utf8.end());
  }
  const Entry* found = entry(symbol);
  if (!found) return std::nullopt;
  if (const AssetClass* assetClass = classOf(found)) {
    // A class without a bytes maker gives nothing and never falls back to the file.
    if (assetClass->bytes) return assetClass->bytes();
    return std::nullopt;
  }
  return readEntryFile(*found, kind);
}

std::optional<String> AssetLibrary::getText(const String& symbol) {
  if (const String* cached = cachedText(symbol)) return *cached;
  // A class without a text maker falls through to bytesOf, which then uses the class's bytes maker
  // or gives nothing.
  if (const AssetClass* assetClass = classOf(entry(symbol)); assetClass && assetClass->text) {
    return assetClass->text();
  }
  const auto bytes = bytesOf(symbol, FileKind::Text);
  if (!bytes) return std::nullopt;
  String text = fileText(*bytes);
  // A file of nothing but the byte-order mark gives nothing, as an empty
  // file does.
  if (text.empty() && !bytes->empty()) return std::nullopt;
  return text;
}

std::shared_ptr<BitmapData> AssetLibrary::getImage(const String& symbol) {
  if (auto cached = cachedImage(symbol)) return cached;
  // When the entry has a class, the file is never read, even if the class makes no images; results
  // read here are not cached.
  if (const AssetClass* assetClass = classOf(entry(symbol))) {
    return assetClass->image ? assetClass->image() : nullptr;
  }
  const auto bytes = bytesOf(symbol, FileKind::Picture);
  if (!bytes || !assetDecoders().image) return nullptr;
  return assetDecoders().image(*bytes);
}

std::shared_ptr<Font> AssetLibrary::getFont(const String& symbol) {
  if (const auto* cached = findIn(fonts_, symbol)) return *cached;
  const Entry* found = entry(symbol);
  if (const AssetClass* assetClass = classOf(found)) {
    return assetClass->font ? assetClass->font() : nullptr;
  }
  const AssetDecoders& decoders = assetDecoders();
  // The file path is used only when no bytes or text are cached for the symbol, so bundle contents
  // take precedence over the file.
  if (decoders.fontFromFile && found && found->path && !cachedBytes(symbol) && !cachedText(symbol)) {
    return decoders.fontFromFile(toUtf8(*found->path));
  }
  const auto bytes = bytesOf(symbol, FileKind::Font);
  if (!bytes || !decoders.font) return nullptr;
  return decoders.font(*bytes);
}

std::shared_ptr<Sound> AssetLibrary::getSound(const String& symbol) {
  if (const auto* cached = findIn(sounds_, symbol)) return *cached;
  if (const AssetClass* assetClass = classOf(entry(symbol))) {
    return assetClass->sound ? assetClass->sound() : nullptr;
  }
  const auto bytes = bytesOf(symbol, FileKind::Sound);
  if (!bytes || !assetDecoders().sound) return nullptr;
  return assetDecoders().sound(*bytes);
}

std::shared_ptr<MovieClip> AssetLibrary::getMovieClip(const String&) { return nullptr; }

void AssetLibrary::loadAsset(const String& symbol) {
  const Entry* found = entry(symbol);
  if (!found || !found->type) return;
  const String type = *found->type;
  const bool known = type == AssetTypes::BINARY || type == AssetTypes::TEXT || type == AssetTypes::IMAGE ||
                     type == AssetTypes::FONT || type == AssetTypes::SOUND || type == AssetTypes::MUSIC;
  // Template is checked before the known list, which leaves it out, so it gets its own message.
  if (type == AssetTypes::TEMPLATE) throw Error(u"Not sure how to get template: " + symbol);
  if (!known) throw Error(u"Unknown asset type: " + type);

  // A read that gives nothing fails without a text of its own.
  const auto nothing = [] { return Error(String()); };

  if (const AssetClass* assetClass = classOf(found)) {
    if (type == AssetTypes::BINARY) {
      // Binary goes straight to the class; the other kinds go through the get* reads, which look
      // in their cache first.
      auto bytes = assetClass->bytes ? assetClass->bytes() : std::nullopt;
      if (!bytes) throw nothing();
      cacheBytes(symbol, std::move(*bytes));
    } else if (type == AssetTypes::TEXT) {
      auto text = getText(symbol);
      if (!text) throw nothing();
      cacheText(symbol, std::move(*text));
    } else if (type == AssetTypes::IMAGE) {
      auto image = getImage(symbol);
      if (!image) throw nothing();
      cacheImage(symbol, std::move(image));
    } else if (type == AssetTypes::FONT) {
      auto font = getFont(symbol);
      if (!font) throw nothing();
      cacheFont(symbol, std::move(font));
    } else {
      auto sound = getSound(symbol);
      if (!sound) throw nothing();
      cacheSound(symbol, std::move(sound));
    }
    return;
  }

  // Already in the cache of its kind (a library made from a bundle).
  if (type == AssetTypes::BINARY && cachedBytes(symbol)) return;
  if (type == AssetTypes::TEXT && cachedText(symbol)) return;
  if (type == AssetTypes::IMAGE && cachedImage(symbol)) return;
  if (type == AssetTypes::FONT && findIn(fonts_, symbol)) return;
  if ((type == AssetTypes::SOUND || type == AssetTypes::MUSIC) && findIn(sounds_, symbol)) return;

  std::optional<Bytes> bytes;
  // Bytes or text cached under another kind are the source, e.g. a symbol cached as text but typed
  // as an image decodes from the text's UTF-8 bytes.
  if (const Bytes* cached = cachedBytes(symbol)) {
    bytes = *cached;
  } else if (const String* text = cachedText(symbol)) {
    const std::string utf8 = toUtf8(*text);
    bytes = Bytes(utf8.begin(), utf8.end());
  } else {
    if (found->path) {
      auto contents = readFileOfKind(toUtf8(*found->path), kindOf(type));
      // Unlike readEntryFile, a refusal fails here for every kind, sounds and fonts included.
      if (!contents.refusal.empty()) throw Error(refusedText(*found->path, contents.refusal));
      bytes = std::move(contents.bytes);
    }
    // With no path the message ends in "null".
    if (!bytes) throw Error(u"Cannot load file: " + found->path.value_or(u"null"));
  }

  const AssetDecoders& decoders = assetDecoders();
  if (type == AssetTypes::BINARY) {
    cacheBytes(symbol, std::move(*bytes));
  } else if (type == AssetTypes::TEXT) {
    // Text is cached even when it decodes to nothing.
    cacheText(symbol, fileText(*bytes));
  } else if (type == AssetTypes::IMAGE) {
    auto image = decoders.image ? decoders.image(*bytes) : nullptr;
    if (!image) throw nothing();
    cacheImage(symbol, std::move(image));
  } else if (type == AssetTypes::FONT) {
    auto font = decoders.font ? decoders.font(*bytes) : nullptr;
    if (!font) throw nothing();
    cacheFont(symbol, std::move(font));
  } else {
    auto sound = decoders.sound ? decoders.sound(*bytes) : nullptr;
    if (!sound) throw nothing();
    cacheSound(symbol, std::move(sound));
  }
}

AssetLibrary::LoadFuture AssetLibrary::load() {
  // Checks run in this order: a loaded library completes, a failed one fails again with the same
  // value without retrying, and a running load gives its pending future.
  if (loaded_) return LoadFuture::completed(shared_from_this());
  if (loadFailure_) return LoadFuture::failed(*loadFailure_);
  if (loading_) return loading_->future();
  loading_.emplace();
  // runLoad gets this copy because it clears loading_ before settling the promise.
  const Promise<std::shared_ptr<AssetLibrary>> promise = *loading_;
  // Keeps the library alive until its load has run.
  std::shared_ptr<AssetLibrary> self = shared_from_this();
  // The load never settles inside load() itself; it runs in a later pass.
  PassQueue::post([self, promise] { self->runLoad(promise); });
  return promise.future();
}

void AssetLibrary::runLoad(const Promise<std::shared_ptr<AssetLibrary>>& promise) {
  const std::int64_t total = totalSize();
  std::int64_t loaded = 0;
  // The order may grow while preloading (a library that adds entries as it
  // reads), so walk it by index on a copy.
  const std::vector<String> symbols = order_;
  for (const String& symbol : symbols) {
    const Entry* found = entry(symbol);
    if (!found || !found->preload || !found->type) continue;
    const std::int64_t size = found->size;
    String failure;
    bool failed = false;
    try {
      loadAsset(symbol);
    } catch (const Error& error) {
      failed = true;
      failure = error.text();
    } catch (const std::exception& error) {
      failed = true;
      failure = fromUtf8(error.what());
    }
    // The first failure stops the walk. Entries read before it stay cached, and loadFailure_ makes
    // every later load() fail the same way.
    if (failed) {
      String message = u"Error loading asset \"" + symbol + u"\"";
      // A read that failed without text, such as a decoder giving null for "logo", gives just
      // "Error loading asset \"logo\"".
      if (!failure.empty()) message += u": " + failure;
      loadFailure_ = Value(toUtf8(message));
      loading_.reset();
      promise.fail(*loadFailure_);
      return;
    }
    loaded += size;
    // With preload sizes 100 and 300 this reports (100, 400), then (400, 400).
    promise.progress(loaded, total);
  }
  // loaded_ is set before completing, so a load() call made from a completion handler gets a
  // completed future.
  loaded_ = true;
  loading_.reset();
  promise.complete(shared_from_this());
}

std::int64_t AssetLibrary::totalSize() const {
  std::int64_t total = 0;
  for (const auto& [symbol, entry] : entries_) {
    if (entry.preload) total += entry.size;
  }
  return total;
}

const String* AssetLibrary::cachedText(const String& symbol) const { return findIn(texts_, symbol); }

const Bytes* AssetLibrary::cachedBytes(const String& symbol) const { return findIn(bytes_, symbol); }

// A copy of the shared pointer is returned, unlike the text and bytes pointers, so the picture
// survives uncacheImage.
std::shared_ptr<BitmapData> AssetLibrary::cachedImage(const String& symbol) const {
  const auto* cached = findIn(images_, symbol);
  return cached ? *cached : nullptr;
}

}  // namespace platform
