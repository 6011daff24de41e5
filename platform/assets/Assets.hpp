#pragma once
// The game's way to its assets: texts, bytes, pictures, fonts, sounds and
// clips by asset id, and libraries by name.
//
// An asset id is a library name, ":" and the symbol ("default:data/all.dat");
// an id without ":" (or with an empty name before it) names the library
// "default". Every read looks the library up in the registry, asks it whether
// the symbol answers the requested type, and reads it:
//
//   getText      TEXT, read again on every call unless the entry was preloaded
//   getBytes     BINARY
//   getBitmapData IMAGE, cached under the whole id (with the cache on)
//   getFont      FONT, cached the same way
//   getSound     SOUND (a MUSIC entry answers too), cached the same way; a
//                file that holds no sound data gives none and caches nothing
//   getMovieClip MOVIE_CLIP, a new clip on every call
//
// A failed lookup raises platform::Error with "[Assets] ERROR: " followed by
// "There is no asset library named \"<name>\"" (", or it is not yet preloaded"
// after the closing quote while the preloader runs) or
// "There is no <TYPE> asset with an ID of \"<id>\"" (the clip lookup says
// "MovieClip" for the type). A file that is missing or empty gives no result
// and no error.
//
// Loading a library by name (loadLibrary, and the preloader):
//   1. a registered library gives its own load (at once complete when loaded);
//   2. a name with a bundle path: the file is read and handed to the bundle
//      reader (setBundleReader), which makes the library;
//   3. otherwise the name's library path (or the name itself) is a manifest
//      file ("<folder>.bundle" means "<folder>.bundle/library.json"), read as
//      UTF-8 and parsed; its "libraryType" picks a registered library class
//      (LibraryTypes), else a plain AssetLibrary is made;
//   4. the library is registered under the name and loaded (its preload
//      entries read); the future completes with it.
// The load's steps run in later passes (PassQueue), never inside
// loadLibrary, so its completion, failure and progress reach the game on a
// later pass than the request. A load fails with one of the plain texts
// "There is no asset library with an ID of \"<name>\"" (file unreadable),
// "Cannot parse asset manifest for library \"<name>\"" (empty manifest),
// "Cannot open library \"<name>\"" (no library made), the bundle reader's own
// text, the manifest reader's text, or the library's "Error loading asset ...".
//
// Display thread only. Files are read on the display thread, inside the pass
// that runs the load's step, which keeps loads deterministic under the
// virtual clock.
//
// At start-up, before the first load, the application layer plugs in what
// this area does not link against and fills the tables:
//   setAssetDecoders(...)                 pictures, fonts, sounds from bytes
//   AssetClasses::registerClass(...)      classes named by "className"
//   LibraryTypes::registerType(...)       library classes named by "libraryType"
//   Assets::setBundleReader(...)          bundle bytes to a library
//   Assets::setRootPath(std::nullopt);    "./"
//   Assets::bundlePaths()[u"loading"] = Assets::rootPath() + u"lib/loading.zip"; ...
//   Assets::libraryPaths()[u"default"] = Assets::rootPath() + u"manifest/default.json";
// then hands the preload names to a Preloader (Preloader.hpp).
//
// A load's error is a Value holding the failure's text; a handler that wants
// a field of it checks is_object() first.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/assets/AssetDecoders.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "platform/assets/Future.hpp"
#include "platform/core/Bytes.hpp"
#include "platform/core/String.hpp"

namespace platform {

// Turns the whole file of a library bundle into a library that is not loaded
// yet; the loader registers and loads it. It raises platform::Error with the
// load's failure text ("Cannot load bundle for library \"<name>\"", the
// archive's own errors); a null result fails the load with
// "Cannot open library \"<name>\"". The bundle area installs it at start-up.
using BundleReader = std::function<std::shared_ptr<AssetLibrary>(const String& name, const Bytes& archive)>;

class Assets {
 public:
  using LibraryFuture = AssetLibrary::LoadFuture;

  static std::optional<String> getText(const String& id);
  static std::optional<Bytes> getBytes(const String& id);
  static std::shared_ptr<BitmapData> getBitmapData(const String& id, bool useCache = true);
  static std::shared_ptr<Font> getFont(const String& id, bool useCache = true);
  static std::shared_ptr<Sound> getSound(const String& id, bool useCache = true);
  static std::shared_ptr<MovieClip> getMovieClip(const String& id);

  // Whether the id names an asset that answers the type (no type: any).
  static bool exists(const String& id, const std::optional<String>& type = std::nullopt);

  static LibraryFuture loadLibrary(const String& name);

  // The registered library; an empty name means "default". Null when none.
  static std::shared_ptr<AssetLibrary> getLibrary(const String& name = String());
  static void registerLibrary(const String& name, std::shared_ptr<AssetLibrary> library);

  // The asset root: "./" when none is configured, else the configured one
  // with "/" appended unless it ends with one.
  static void setRootPath(const std::optional<String>& configured);
  static const String& rootPath();

  // Library name to bundle file, and library name to manifest file; filled at
  // start-up before any load.
  static std::map<String, String>& bundlePaths();
  static std::map<String, String>& libraryPaths();

  static void setBundleReader(BundleReader reader);

  // While a preloader runs, a missing library's message says so.
  static void setPreloading(bool preloading);
  static bool preloading();

  // "[Assets] ERROR: " + message, the form of every failed lookup.
  static String errorText(const String& message);

  // Forgets every library, cache, path, the root path and the bundle reader
  // (tests start afresh with it).
  static void reset();
};

}  // namespace platform
