// Removing a test's own working folder at its end.

#pragma once

#include <filesystem>

#include "platform/pixels/DecodedPictures.hpp"

namespace testfolder {

// The game decodes a folder's pictures ahead on a worker thread, which may
// still have one of them open; Windows removes no file that is open, so the
// work in hand ends first.
inline void remove(const std::filesystem::path& folder) {
  platform::DecodedPictures::clear();
  std::filesystem::remove_all(folder);
}

}  // namespace testfolder
