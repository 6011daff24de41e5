/*
 * Normalises asset paths. resolve turns backslashes into slashes and halves doubled slashes, past
 * an "http" scheme's "//" only. Only when "./" appears does it walk the segments, dropping "." and
 * folding ".." against the walked list. folderOf and combineRoot are plain string helpers for
 * finding a manifest's folder and root.
 */
#include "platform/assets/AssetPath.hpp"

#include <vector>

namespace platform::AssetPath {

namespace {

// Every "//" becomes "/", in one pass from left to right.
String collapseDoubleSlashes(std::u16string_view text) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    // Skipping the following slash drops one of each pair, so a run of three keeps two: "a///b"
    // gives "a//b".
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') ++i;
  }
  return out;
}

std::vector<String> split(const String& text, char16_t separator) {
  std::vector<String> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == String::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

String resolve(const String& path) {
  String slashed = path;
  for (auto& c : slashed) {
    if (c == '\\') c = '/';
  }

  const size_t colon = slashed.find(u':');
  if (slashed.starts_with(u"http") && colon != String::npos && colon > 0) {
    // Keep the "//" of the address's scheme.
    const size_t keep = std::min(colon + 3, slashed.size());
    slashed = slashed.substr(0, keep) + collapseDoubleSlashes(std::u16string_view(slashed).substr(keep));
  } else {
    slashed = collapseDoubleSlashes(slashed);
  }

  // A path such as "a/b/.." holds no "./" and is returned without its ".." being walked.
  if (slashed.find(u"./") == String::npos) return slashed;

  const std::vector<String> segments = split(slashed, '/');
  std::vector<String> walked;
  for (size_t i = 0; i < segments.size(); ++i) {
    const String& segment = segments[i];
    if (segment == u"..") {
      // Compared at the segment's own position less one, which need not be
      // the walked list's last element.
      if (i == 0 || (i - 1 < walked.size() && walked[i - 1] == u"..")) {
        walked.push_back(segment);
      } else if (!walked.empty()) {
        walked.pop_back();
      }
    } else if (segment == u".") {
      // A "." is kept only as the first segment, so "./a/./b" gives "./a/b".
      if (i == 0) walked.push_back(segment);
    } else {
      walked.push_back(segment);
    }
  }

  String joined;
  for (size_t i = 0; i < walked.size(); ++i) {
    if (i > 0) joined.push_back('/');
    joined += walked[i];
  }
  return joined;
}

String folderOf(const String& path) {
  const size_t at = path.find_last_of(u"/\\");
  return at == String::npos ? String() : path.substr(0, at);
}

std::optional<String> combineRoot(const String& folder, const std::optional<String>& rootPath) {
  const bool hasRoot = rootPath && !rootPath->empty();
  if (!folder.empty() && hasRoot) return folder + u"/" + *rootPath;
  if (!folder.empty()) return folder;
  return rootPath;
}

}  // namespace platform::AssetPath
