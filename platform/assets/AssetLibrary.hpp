#pragma once
// A named collection of assets: the plain library made from a manifest, and
// the base of every library class (the clip library of a bundle derives from
// it and registers itself with LibraryTypes).
//
// Per symbol the library keeps an Entry (resolved path, path group, size,
// type, preload flag, class name) and it keeps caches per kind (texts, bytes,
// pictures, fonts, sounds) that preloading fills. Reads look in the cache of
// their kind first, then make an instance of the entry's class when it has a
// registered one, else read the entry's file (relative to the working
// folder). A missing or empty file gives nothing, without an error.
//
// A library made from a bundle fills its entries and caches itself through
// setEntry and the cache operations, then load() as any library.
//
// Display thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/assets/AssetDecoders.hpp"
#include "platform/assets/AssetManifest.hpp"
#include "platform/assets/Future.hpp"
#include "platform/core/Bytes.hpp"
#include "platform/core/String.hpp"
#include "platform/core/SystemFiles.hpp"

namespace platform {

class AssetLibrary : public std::enable_shared_from_this<AssetLibrary> {
 public:
  using LoadFuture = Future<std::shared_ptr<AssetLibrary>>;

  struct Entry {
    std::optional<String> path;
    std::optional<std::vector<String>> pathGroup;
    std::int64_t size = 100;
    std::optional<String> type;
    bool preload = false;
    std::optional<String> className;
  };

  AssetLibrary() = default;
  AssetLibrary(const AssetLibrary&) = delete;
  AssetLibrary& operator=(const AssetLibrary&) = delete;
  virtual ~AssetLibrary() = default;

  // Fills the entries from a manifest in list order: paths resolved against
  // the manifest's root path; a later entry of the same symbol overwrites the
  // size and type and, where it has those keys, the path, path group, preload
  // flag and class.
  virtual void fromManifest(const AssetManifest& manifest);

  // The entries by symbol.
  void setEntry(const String& symbol, Entry entry);
  const Entry* entry(const String& symbol) const;
  const std::map<String, Entry>& entries() const { return entries_; }

  // Whether the symbol answers a request of the type (AssetTypes::answers);
  // no type means any.
  virtual bool exists(const String& symbol, const std::optional<String>& type) const;

  // Reads. Each gives nothing when the symbol has no entry or its file holds
  // nothing of that kind.
  virtual std::optional<Bytes> getBytes(const String& symbol);
  virtual std::optional<String> getText(const String& symbol);
  virtual std::shared_ptr<BitmapData> getImage(const String& symbol);
  virtual std::shared_ptr<Font> getFont(const String& symbol);
  virtual std::shared_ptr<Sound> getSound(const String& symbol);
  // A new clip; a plain library holds none.
  virtual std::shared_ptr<MovieClip> getMovieClip(const String& symbol);

  // Reads the symbol by its entry's type into the caches, as preloading does.
  // Fails with "Not sure how to get template: " + symbol,
  // "Unknown asset type: " + type, "Cannot load file: " + path for a file
  // that cannot be read, and without text for bytes that decode to nothing.
  virtual void loadAsset(const String& symbol);

  // Loads the library: every entry with preload set and a type is read into
  // the caches, in a later pass; progress is reported as the summed sizes of
  // the entries read so far against totalSize(). The library counts as loaded
  // when all are; it then completes with itself. A failed read fails the load
  // with "Error loading asset \"" + symbol + "\"" (+ ": " + the read's text).
  // Calling load again gives the same load: the pending future while it
  // runs, afterwards a future settled the same way. The library must be
  // owned by a std::shared_ptr.
  virtual LoadFuture load();

  bool isLoaded() const { return loaded_; }
  // The sum of the sizes of the preload entries.
  std::int64_t totalSize() const;

  // The caches, by symbol.
  void cacheText(const String& symbol, String text) { texts_[symbol] = std::move(text); }
  void cacheBytes(const String& symbol, Bytes bytes) { bytes_[symbol] = std::move(bytes); }
  void cacheImage(const String& symbol, std::shared_ptr<BitmapData> image) { images_[symbol] = std::move(image); }
  void cacheFont(const String& symbol, std::shared_ptr<Font> font) { fonts_[symbol] = std::move(font); }
  void cacheSound(const String& symbol, std::shared_ptr<Sound> sound) { sounds_[symbol] = std::move(sound); }
  const String* cachedText(const String& symbol) const;
  const Bytes* cachedBytes(const String& symbol) const;
  void uncacheImage(const String& symbol) { images_.erase(symbol); }
  std::shared_ptr<BitmapData> cachedImage(const String& symbol) const;

 protected:
  // The whole file of the entry, or nothing when it cannot be read or is
  // empty. A file refused as not regular or too large for its kind raises
  // "Cannot load file: " + path + ": " + why; a sound or a font is not raised
  // for but traced, and is left out, as a missing one is.
  std::optional<Bytes> readEntryFile(const Entry& entry, FileKind kind) const;
  // The symbol's bytes (getBytes), read from its file as a file of the kind.
  std::optional<Bytes> bytesOf(const String& symbol, FileKind kind);

  std::map<String, Entry> entries_;
  std::vector<String> order_;  // symbols in the order they were first entered
  std::map<String, String> texts_;
  std::map<String, Bytes> bytes_;
  std::map<String, std::shared_ptr<BitmapData>> images_;
  std::map<String, std::shared_ptr<Font>> fonts_;
  std::map<String, std::shared_ptr<Sound>> sounds_;

 private:
  void runLoad(const Promise<std::shared_ptr<AssetLibrary>>& promise);

  bool loaded_ = false;
  // Held only while the load runs: a completed future holds the library, so
  // keeping it would keep the library alive for ever.
  std::optional<Promise<std::shared_ptr<AssetLibrary>>> loading_;
  std::optional<Value> loadFailure_;
};

}  // namespace platform
