// The pictures of a folder decoded ahead (the files are the parts of the
// input between separators, in the order of their names, pictures and other
// files alike): the scan, the decoding thread and the budget take any
// folder, and each picture the game then asks for is the picture a fresh
// decode of its bytes gives, pixel for pixel. The first byte sets the budget
// (from 4 KiB up), so that pictures are dropped to make room as well.

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/PassQueue.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/pixels/DecodedPictures.hpp"

namespace {

const std::filesystem::path& folder() {
  // Never destroyed: the exit handler below runs after static destructors.
  static const std::filesystem::path& path = *new std::filesystem::path([] {
    const auto made = std::filesystem::temp_directory_path() / ("zarvo-fuzz-pictures-" + std::to_string(::getpid()));
    std::atexit([] { std::filesystem::remove_all(folder()); });
    return made;
  }());
  return path;
}

bool samePicture(const platform::BitmapData& a, const platform::BitmapData& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.getPixel32(x, y) != b.getPixel32(x, y)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::DecodedPictures;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  constexpr std::string_view separator = "\n--zarvo-picture--\n";
  std::vector<platform::Bytes> files;
  for (std::size_t at = 0;;) {
    const std::size_t end = std::min(input.find(separator, at), input.size());
    files.emplace_back(input.begin() + static_cast<std::ptrdiff_t>(at),
                       input.begin() + static_cast<std::ptrdiff_t>(end));
    if (end == input.size() || files.size() == 16) break;
    at = end + separator.size();
  }
  std::filesystem::remove_all(folder());
  std::filesystem::create_directories(folder());
  for (std::size_t i = 0; i < files.size(); ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%02zu.pdat", i);
    std::ofstream(folder() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(files[i].data()), static_cast<std::streamsize>(files[i].size()));
  }

  DecodedPictures::setBudget((std::size_t{data[0]} + 1) << 12);
  DecodedPictures::decodeFolderAhead((folder() / "00.pdat").string());
  // The decoding starts from the next pass.
  platform::PassQueue::beginPass();
  platform::PassQueue::deliver();
  DecodedPictures::waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(60));
  std::vector<std::shared_ptr<platform::BitmapData>> ahead;
  for (const auto& bytes : files) ahead.push_back(platform::BitmapData::fromBytes(bytes));
  DecodedPictures::clear();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto fresh = platform::BitmapData::fromBytes(files[i]);
    if (!ahead[i] || !fresh || !samePicture(*ahead[i], *fresh)) __builtin_trap();
  }
  DecodedPictures::clear();
  platform::PassQueue::clear();
  return 0;
}
