#pragma once
// Turns the file of a library bundle into a library (not loaded yet): the
// asset system's bundle reader. Install it, with the clip library type, once
// at start-up through installBundleSupport() (BundleSupport.hpp).
//
// The archive's "library.json" is an asset manifest without a folder: with a
// "libraryType" the registered class is made with its "libraryArgs" (the
// game's bundles name "swf.exporters.animate.AnimateLibrary"), else a plain
// library. Each listed asset is then filled in from the archive entry its
// "path" names, decoded by its "type" ("FONT", "IMAGE", "SOUND", "MUSIC",
// "TEXT", anything else kept as bytes; no type: bytes, recorded as "BINARY").
// "size", "preload", "className" and "pathGroup" are not read from a bundle.
// An archive without "library.json" is a plain library of "BINARY" entries,
// one per archive entry.
//
// Entries are inflated one at a time as the library takes them, and each
// may inflate to no more than the limit of its kind (BundleEntryLimits):
// a small archive may unpack to any size, so an entry over its limit fails
// the load with "The bundle entry \"<entry>\" is larger than <N> MiB"
// before it takes the memory. An entry the asset list does not name is
// inflated into nothing, so that a damaged one still fails the load.
//
// Fails with the archive's errors; gives null (the load then fails with
// "Cannot open library \"<name>\"") for an empty "library.json" or an
// unregistered library type.

#include <cstddef>
#include <memory>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/bundle/AssetBundle.hpp"

namespace platform {

// The most an archive entry may inflate to, by what it holds. A real game's
// are far smaller: an asset list of a few kilobytes, a clip description of
// some hundred kilobytes, pictures of a few megabytes. Texts are held as
// UTF-16, twice their size, and a clip description is parsed whole, so
// their limit is the tightest.
struct BundleEntryLimits {
  static constexpr std::size_t assetList = std::size_t(16) << 20;  // "library.json"
  static constexpr std::size_t text = std::size_t(16) << 20;       // "TEXT", the clip description among them
  static constexpr std::size_t other = std::size_t(256) << 20;     // pictures, sounds, fonts, bytes
};

std::shared_ptr<AssetLibrary> readBundleLibrary(const String& name, const Bytes& archive);

// The same from an archive already read.
std::shared_ptr<AssetLibrary> libraryFromBundle(const AssetBundle& bundle);

}  // namespace platform
