/*
 * Judges paths by counting depth across segments split on either slash.
 */
#include "platform/core/WorkingFolderPath.hpp"

namespace platform {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool isRootedPath(std::string_view path) {
  if (!path.empty() && isSeparator(path[0])) return true;
  return path.size() >= 2 && isLetter(path[0]) && path[1] == ':';
}

bool staysInsideWorkingFolder(std::string_view path) {
  if (isRootedPath(path)) return false;
  int depth = 0;
  std::size_t start = 0;
  // The loop also runs after the last separator. Empty and "." segments leave depth alone, so
  // "a//./.." ends at depth 0.
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    const std::string_view segment = path.substr(start, end - start);
    if (segment == "..") {
      // Climbing out once fails at once, even if later segments come back: "../a" is refused.
      if (--depth < 0) return false;
    } else if (!segment.empty() && segment != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace platform
