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
// Fails with the archive's errors; gives null (the load then fails with
// "Cannot open library \"<name>\"") for an empty "library.json" or an
// unregistered library type.

#include <memory>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/bundle/AssetBundle.hpp"

namespace platform {

std::shared_ptr<AssetLibrary> readBundleLibrary(const String& name, const Bytes& archive);

// The same from an archive already read.
std::shared_ptr<AssetLibrary> libraryFromBundle(const AssetBundle& bundle);

}  // namespace platform
