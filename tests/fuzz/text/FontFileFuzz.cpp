// The game's pen font and the manifest's font entries are read by path,
// through FreeType's streamed reads of the open file (not from bytes in
// memory): any file there must end in a font without a face or in a font
// that lays out and draws. The input forms are those of FontInput.hpp.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FontInput.hpp"

namespace {

const std::string& fontFile() {
  // Never destroyed: the exit handler below runs after static destructors.
  static const std::string& path = *new std::string([] {
    const auto folder = std::filesystem::temp_directory_path() / ("zarvo-fuzz-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::atexit([] { std::filesystem::remove_all(std::filesystem::path(fontFile()).parent_path()); });
    return (folder / "font.ttf").string();
  }());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const platform::Bytes bytes = fuzzfont::fontBytes(data, size);
  std::ofstream(fontFile(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  fuzzfont::layOutAndDraw(platform::Font::fromFile(fontFile(), u"Fuzzed"));
  return 0;
}
