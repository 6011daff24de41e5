#pragma once
// A fresh asset system with the bundle support installed, a temporary folder
// for archives, and a way to run passes until every load has settled.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/assets/Assets.hpp"
#include "platform/assets/LibraryTypes.hpp"
#include "platform/bundle/BundleSupport.hpp"
#include "platform/core/PassQueue.hpp"
#include "tests/bundle/ZipWriter.hpp"

namespace zarvo_test {

// A bundle of one clip library: library.json naming the description, the
// description, and further entries.
inline platform::Bytes clipBundle(const std::string& description, std::vector<ZipEntry> more = {},
                                  const std::string& extraAssets = "") {
  ZipWriter zip;
  zip.add({.name = "library.json",
           .data = bytesOf(R"({"name": "x", "libraryType": "swf.exporters.animate.AnimateLibrary",
               "libraryArgs": ["clips.json", "clip-id"], "assets": [
               {"id": "clips.json", "path": "clips.json", "type": "TEXT"})" +
                           extraAssets + "]}")});
  zip.add({.name = "clips.json", .data = bytesOf(description), .deflated = true});
  for (const ZipEntry& entry : more) zip.add(entry);
  return zip.centralDirectory().bytes();
}
class BundleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Assets::reset();
    platform::LibraryTypes::clear();
    platform::PassQueue::clear();
    platform::installBundleSupport();
    folder_ = std::filesystem::temp_directory_path() /
              ("zarvo-bundle-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }

  void TearDown() override {
    platform::Assets::reset();
    platform::PassQueue::clear();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Writes the archive as lib/<name>.zip and lists it as the name's bundle.
  void addBundle(const std::string& name, const platform::Bytes& archive) {
    const auto path = folder_ / (name + ".zip");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()), archive.size());
    platform::Assets::bundlePaths()[platform::fromUtf8(name)] = platform::fromUtf8(path.string());
  }

  // Runs passes until nothing waits in the pass queue.
  static void settle() {
    for (int pass = 0; pass < 100 && platform::PassQueue::pending(); ++pass) {
      platform::PassQueue::beginPass();
      platform::PassQueue::deliver();
    }
  }

  struct LoadResult {
    std::shared_ptr<platform::AssetLibrary> library;
    std::optional<std::string> error;
  };

  static LoadResult load(const std::string& name) {
    LoadResult result;
    platform::Assets::loadLibrary(platform::fromUtf8(name))
        .onComplete([&](const std::shared_ptr<platform::AssetLibrary>& library) { result.library = library; })
        .onError([&](const platform::Value& error) {
          result.error = error.is_string() ? error.get<std::string>() : error.dump();
        });
    settle();
    return result;
  }

  std::filesystem::path folder_;
};

}  // namespace zarvo_test
