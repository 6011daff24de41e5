#pragma once
// Paths of asset files as manifests write them.

#include <optional>

#include "platform/core/String.hpp"

namespace platform::AssetPath {

// Backslashes become "/"; "//" becomes "/" (after the scheme of an "http"
// address only); a path holding "./" has its "." and ".." segments walked.
// "./manifest/../data/x" gives "./data/x", "a\\b//c" "a/b/c", "../../x"
// stays, "./../x" gives "x".
String resolve(const String& path);

// Everything before the last "/" or backslash; empty without either.
String folderOf(const String& path);

// The root path of a manifest in folder `folder` whose "rootPath" is
// `rootPath`: folder + "/" + rootPath when both are non-empty, the folder when
// only it is, else the rootPath (or none).
std::optional<String> combineRoot(const String& folder, const std::optional<String>& rootPath);

}  // namespace platform::AssetPath
