/*
 * Looks for either of two game files under the root and, when neither opens, traces the absolute
 * folder it looked in, with its trailing separators removed.
 */
#include "GameFolderCheck.hpp"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/SystemFiles.hpp"
#include "platform/core/Trace.hpp"

void traceWhenNoGameHere(const platform::String& rootPath) {
  const std::string root = platform::toUtf8(rootPath);
  for (const char* file : {"lib/loading.zip", "manifest/default.json"}) {
    // One readable file is enough to stay silent.
    if (platform::SystemFile::openForReading(root + file)) return;
  }
  std::error_code error;
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  const std::u8string here = (cwd / std::u8string(root.begin(), root.end())).lexically_normal().u8string();
  // When the working folder cannot be read, the root is shown as given.
  std::string folder = error ? root : std::string(here.begin(), here.end());
  // Trailing separators go, but not a lone "/" nor the one after a drive colon: with the working
  // folder "/home/x" and root "./", "/home/x/" is shown as "/home/x", while "C:/" stays.
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\') && folder[folder.size() - 2] != ':') {
    folder.pop_back();
  }
  platform::trace("No game in the folder \"" + folder +
                  "\" (no lib/loading.zip, no manifest/default.json): the game must be started in its own folder, "
                  "the one that holds data, lib and manifest");
}
