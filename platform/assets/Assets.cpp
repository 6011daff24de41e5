/*
 * Keeps all asset state in one function-local Registry, so libraries, caches, path tables, the
 * bundle reader and the preloading flag are shared by every static Assets call and wiped together
 * by reset. Reads go through splitId and findAsset, which throw on an unknown library or on a
 * symbol that does not answer the type, and per-id caches for pictures, fonts and sounds sit in
 * front of them. loadLibrary posts runLibraryLoad to PassQueue. That step builds the library with
 * makeLibrary, registers it and chains the library's own load onto the promise.
 */
#include "platform/assets/Assets.hpp"

#include <utility>

#include "platform/assets/AssetManifest.hpp"
#include "platform/assets/AssetPath.hpp"
#include "platform/assets/AssetTypes.hpp"
#include "platform/assets/LibraryTypes.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileText.hpp"
#include "platform/core/PassQueue.hpp"
#include "platform/core/SystemFiles.hpp"
#include "platform/core/Trace.hpp"

namespace platform {

namespace {

struct Registry {
  std::map<String, std::shared_ptr<AssetLibrary>> libraries;
  std::map<String, std::shared_ptr<BitmapData>> images;
  std::map<String, std::shared_ptr<Font>> fonts;
  std::map<String, std::shared_ptr<Sound>> sounds;
  // The same "./" that setRootPath(std::nullopt) sets; reset brings it back.
  String rootPath = u"./";
  std::map<String, String> bundlePaths;
  std::map<String, String> libraryPaths;
  BundleReader bundleReader;
  bool preloading = false;
};

Registry& registry() {
  static Registry state;
  return state;
}

const String defaultLibrary = u"default";

String quoted(const String& text) { return u"\"" + text + u"\""; }

// An id's library name (empty means "default") and symbol, split at the
// first ":".
std::pair<String, String> splitId(const String& id) {
  // Only the first colon splits, so "lib:a:b" gives library "lib" and symbol "a:b".
  const size_t colon = id.find(u':');
  if (colon == String::npos) return {defaultLibrary, id};
  String name = id.substr(0, colon);
  if (name.empty()) name = defaultLibrary;
  return {std::move(name), id.substr(colon + 1)};
}

std::shared_ptr<AssetLibrary> libraryOrFail(const String& name) {
  auto library = Assets::getLibrary(name);
  if (!library) {
    String message = u"There is no asset library named " + quoted(name);
    if (registry().preloading) message += u", or it is not yet preloaded";
    throw Error(Assets::errorText(message));
  }
  return library;
}

// The library and symbol of an id that answers the type, or the lookup's
// error.
std::pair<std::shared_ptr<AssetLibrary>, String> findAsset(const String& id, const String& type) {
  auto [name, symbol] = splitId(id);
  auto library = libraryOrFail(name);
  if (!library->exists(symbol, type)) {
    throw Error(Assets::errorText(u"There is no " + type + u" asset with an ID of " + quoted(id)));
  }
  return {std::move(library), std::move(symbol)};
}

template <class T>
std::shared_ptr<T> cachedRead(std::map<String, std::shared_ptr<T>>& cache, const String& id, bool useCache,
                              const String& type, std::shared_ptr<T> (AssetLibrary::*read)(const String&)) {
  // With the cache off, the map is neither read nor written, so a fresh read leaves any cached
  // asset in place.
  if (useCache) {
    const auto found = cache.find(id);
    if (found != cache.end()) return found->second;
  }
  auto [library, symbol] = findAsset(id, type);
  auto asset = ((*library).*read)(symbol);
  // A null result is not cached, so a later call asks the library again.
  if (asset && useCache) cache[id] = asset;
  return asset;
}

using Promised = Promise<std::shared_ptr<AssetLibrary>>;

Value failure(const String& text) { return Value(toUtf8(text)); }

// The file a library is read from, and why it was refused, if it was.
struct LibrarySource {
  String file;
  std::string refusal;
};

// One trace line before a failed load goes on to the game, naming what was
// being read, where the load's own text ("Invalid Zip Data", "Invalid char 34
// at position 7") names no library, or the file was refused (and why).
void traceFailedLoad(const String& name, const LibrarySource& source, const String& failure) {
  // Tracing is skipped only when the file was not refused and the failure already names the
  // library in quotes, as "Cannot open library \"x\"" does; "Invalid Zip Data" still traces.
  if (source.refusal.empty() && failure.find(quoted(name)) != String::npos) return;
  String line = u"Error reading library " + quoted(name);
  if (!source.file.empty()) line += u" from " + source.file;
  if (!source.refusal.empty()) line += u": " + fromUtf8(source.refusal);
  trace(line);
}

// Reads the library's file and makes the library; a failure is the load's
// text.
std::shared_ptr<AssetLibrary> makeLibrary(const String& name, LibrarySource& source) {
  Registry& state = registry();
  // The same text serves an unreadable bundle and an unreadable manifest.
  const String unreadable = u"There is no asset library with an ID of " + quoted(name);

  if (const auto bundle = state.bundlePaths.find(name); bundle != state.bundlePaths.end()) {
    source.file = bundle->second;
    auto archive = readFileOfKind(toUtf8(bundle->second), FileKind::Bundle);
    // The refusal is stored before the bytes are checked, so that a refused file's reason reaches
    // the trace through the caller's source.
    source.refusal = archive.refusal;
    if (!archive.bytes) throw Error(unreadable);
    // The bundle reader is checked only after the file has been read, so a missing file reports
    // "no asset library" first.
    if (!state.bundleReader) throw Error(u"Cannot load bundle for library " + quoted(name));
    auto library = state.bundleReader(name, *archive.bytes);
    if (!library) throw Error(u"Cannot open library " + quoted(name));
    return library;
  }

  String path = name;
  if (const auto listed = state.libraryPaths.find(name); listed != state.libraryPaths.end()) path = listed->second;

  String folder;
  String slashed = path;
  for (auto& c : slashed) {
    if (c == '\\') c = '/';
  }
  while (!slashed.empty() && slashed.back() == '/') slashed.pop_back();
  if (slashed.ends_with(u".bundle")) {
    folder = slashed;
    path = slashed + u"/library.json";
  } else {
    folder = AssetPath::folderOf(path);
  }

  source.file = path;
  const auto contents = readFileOfKind(toUtf8(path), FileKind::Text);
  source.refusal = contents.refusal;
  if (!contents.bytes) throw Error(unreadable);
  const String text = fileText(*contents.bytes);
  const auto manifest = AssetManifest::parse(text, folder);
  // parse gives no manifest only for empty text; bad JSON throws and is caught by the caller.
  if (!manifest) throw Error(u"Cannot parse asset manifest for library " + quoted(name));

  std::shared_ptr<AssetLibrary> library;
  if (manifest->libraryType) {
    library = LibraryTypes::create(*manifest->libraryType, manifest->libraryArgs);
  } else {
    library = std::make_shared<AssetLibrary>();
  }
  // A null library from either branch fails the load with the same text.
  if (!library) throw Error(u"Cannot open library " + quoted(name));
  library->fromManifest(*manifest);
  return library;
}

void runLibraryLoad(const String& name, const Promised& promise) {
  std::shared_ptr<AssetLibrary> library;
  std::optional<String> failed;
  LibrarySource source;
  try {
    library = makeLibrary(name, source);
  } catch (const Error& error) {
    failed = error.text();
  } catch (const std::exception& error) {
    failed = fromUtf8(error.what());
  }
  // Handlers run outside the guard, so the game's own errors are not turned
  // into load failures.
  if (failed) {
    traceFailedLoad(name, source, *failed);
    promise.fail(failure(*failed));
    return;
  }
  // Registering before the library's load means that a second loadLibrary for this name, made
  // while the load runs, takes the library's own load instead of reading the file again.
  Assets::registerLibrary(name, library);
  // A later load error is traced without the file's read refusal, so it traces only when its text
  // does not name the library.
  source.refusal.clear();
  library->load()
      .onProgress([promise](std::int64_t loaded, std::int64_t total) { promise.progress(loaded, total); })
      .onComplete([promise](const std::shared_ptr<AssetLibrary>& loaded) { promise.complete(loaded); })
      .onError([promise, name, source](const Value& error) {
        // A non-string error traces with empty text, which never holds the quoted name, so it
        // always gives a trace line.
        traceFailedLoad(name, source, error.is_string() ? fromUtf8(error.get<std::string>()) : String());
        promise.fail(error);
      });
}

}  // namespace

std::optional<String> Assets::getText(const String& id) {
  auto [library, symbol] = findAsset(id, AssetTypes::TEXT);
  return library->getText(symbol);
}

std::optional<Bytes> Assets::getBytes(const String& id) {
  auto [library, symbol] = findAsset(id, AssetTypes::BINARY);
  return library->getBytes(symbol);
}

std::shared_ptr<BitmapData> Assets::getBitmapData(const String& id, bool useCache) {
  auto& cache = registry().images;
  if (useCache) {
    // A cached picture counts only while it holds pixel data.
    const auto found = cache.find(id);
    // With no imageHasPixels decoder installed, any cached picture counts.
    const auto& hasPixels = assetDecoders().imageHasPixels;
    if (found != cache.end() && (!hasPixels || hasPixels(*found->second))) return found->second;
  }
  auto [library, symbol] = findAsset(id, AssetTypes::IMAGE);
  auto image = library->getImage(symbol);
  if (image && useCache) cache[id] = image;
  return image;
}

std::shared_ptr<Font> Assets::getFont(const String& id, bool useCache) {
  return cachedRead(registry().fonts, id, useCache, AssetTypes::FONT, &AssetLibrary::getFont);
}

std::shared_ptr<Sound> Assets::getSound(const String& id, bool useCache) {
  return cachedRead(registry().sounds, id, useCache, AssetTypes::SOUND, &AssetLibrary::getSound);
}

std::shared_ptr<MovieClip> Assets::getMovieClip(const String& id) {
  auto [name, symbol] = splitId(id);
  auto library = libraryOrFail(name);
  // The clip builder's texts name no library.
  auto clip = whileReading(u"library \"" + name + u"\"",
                           [&library, &clipSymbol = symbol] { return library->getMovieClip(clipSymbol); });
  // exists is not asked first here; the library's own null answer gives the lookup error.
  if (!clip) throw Error(errorText(u"There is no MovieClip asset with an ID of " + quoted(id)));
  return clip;
}

bool Assets::exists(const String& id, const std::optional<String>& type) {
  auto [name, symbol] = splitId(id);
  auto library = getLibrary(name);
  // Unlike the reads, an unknown library gives false instead of throwing.
  return library && library->exists(symbol, type);
}

Assets::LibraryFuture Assets::loadLibrary(const String& name) {
  // An already registered library returns its own load future at once, and no pass is posted.
  if (auto library = getLibrary(name)) return library->load();
  Promised promise;
  // The posted step holds a copy of the promise; copies share one state, so settling it there
  // settles the future returned here.
  PassQueue::post([name, promise] { runLibraryLoad(name, promise); });
  return promise.future();
}

std::shared_ptr<AssetLibrary> Assets::getLibrary(const String& name) {
  auto& libraries = registry().libraries;
  const auto found = libraries.find(name.empty() ? defaultLibrary : name);
  return found == libraries.end() ? nullptr : found->second;
}

void Assets::registerLibrary(const String& name, std::shared_ptr<AssetLibrary> library) {
  registry().libraries[name.empty() ? defaultLibrary : name] = std::move(library);
}

void Assets::setRootPath(const std::optional<String>& configured) {
  if (!configured) {
    registry().rootPath = u"./";
    return;
  }
  String root = *configured;
  // "a" becomes "a/", "a/" stays, and an empty configured root becomes "/".
  if (!root.ends_with(u"/")) root += u"/";
  registry().rootPath = std::move(root);
}

const String& Assets::rootPath() { return registry().rootPath; }

std::map<String, String>& Assets::bundlePaths() { return registry().bundlePaths; }

std::map<String, String>& Assets::libraryPaths() { return registry().libraryPaths; }

void Assets::setBundleReader(BundleReader reader) { registry().bundleReader = std::move(reader); }

void Assets::setPreloading(bool preloading) { registry().preloading = preloading; }

bool Assets::preloading() { return registry().preloading; }

String Assets::errorText(const String& message) { return u"[Assets] ERROR: " + message; }

// Assigning a fresh Registry also drops the bundle reader and restores the "./" root.
void Assets::reset() { registry() = Registry(); }

}  // namespace platform
