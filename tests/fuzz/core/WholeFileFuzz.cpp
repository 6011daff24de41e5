// Any file read whole gives back exactly its bytes, whatever its size: the
// reader goes in chunks of its own and takes the size it is told as a hint
// only. Read at any offset, a file gives the bytes from there on.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Bytes.hpp"
#include "platform/core/SystemFiles.hpp"

namespace {

const std::string& folder() {
  // Never destroyed: the exit handler below runs after static destructors.
  static const std::string& path = *new std::string([] {
    const auto made = std::filesystem::temp_directory_path() / ("zarvo-fuzz-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(made);
    std::atexit([] { std::filesystem::remove_all(folder()); });
    return made.string();
  }());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = folder() + "/file";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  const auto whole = platform::readWholeFile(path);
  if (!whole || whole->size() != size || !std::equal(whole->begin(), whole->end(), data)) __builtin_trap();
  const auto bytes = platform::readFileBytes(path);
  if (!bytes || *bytes != *whole) __builtin_trap();

  // A read from an offset the input picks, past the end included.
  const auto file = platform::SystemFile::openForReading(path);
  if (!file || file->size() != size) __builtin_trap();
  const std::size_t offset = size == 0 ? 0 : (data[0] * 257u + size / 2) % (size + 2);
  platform::Bytes part(size + 8);
  const auto read = file->readAt(offset, part.data(), part.size());
  const std::size_t expected = offset < size ? size - offset : 0;
  if (!read || *read > part.size() || *read > expected) __builtin_trap();
  if (!std::equal(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(*read), data + std::min(offset, size)))
    __builtin_trap();
  return 0;
}
