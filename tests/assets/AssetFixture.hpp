#pragma once
// A working folder of asset files for one test, fake pictures, fonts and
// sounds, and a way to run passes of the application loop.

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/assets/AssetClasses.hpp"
#include "platform/assets/AssetDecoders.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/assets/LibraryTypes.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/PassQueue.hpp"

namespace platform {

// Stand-ins for the display, text and media types: each remembers the bytes
// it was made from.
class BitmapData {
 public:
  explicit BitmapData(std::string from) : bytes(std::move(from)) {}
  std::string bytes;
  bool disposed = false;
};

class Font {
 public:
  explicit Font(std::string from) : name(std::move(from)) {}
  std::string name;
};

class Sound {
 public:
  explicit Sound(std::string from) : bytes(std::move(from)) {}
  std::string bytes;
};

class MovieClip {};

class AssetFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() / ("zarvo-assets-" + std::to_string(random()));
    std::filesystem::create_directories(root_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    startAfresh();

    AssetDecoders decoders;
    // Bytes that begin with the kind's tag decode; anything else holds none.
    decoders.image = [](const Bytes& bytes) -> std::shared_ptr<BitmapData> {
      const std::string text(bytes.begin(), bytes.end());
      return text.starts_with("PIC") ? std::make_shared<BitmapData>(text) : nullptr;
    };
    decoders.font = [](const Bytes& bytes) -> std::shared_ptr<Font> {
      const std::string text(bytes.begin(), bytes.end());
      return text.starts_with("TTF") ? std::make_shared<Font>(text) : nullptr;
    };
    decoders.sound = [](const Bytes& bytes) -> std::shared_ptr<Sound> {
      const std::string text(bytes.begin(), bytes.end());
      return text.starts_with("OGG") ? std::make_shared<Sound>(text) : nullptr;
    };
    decoders.imageHasPixels = [](const BitmapData& picture) { return !picture.disposed; };
    setAssetDecoders(std::move(decoders));
  }

  void TearDown() override {
    startAfresh();
    setAssetDecoders(AssetDecoders());
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }

  static void startAfresh() {
    Assets::reset();
    AssetClasses::clear();
    LibraryTypes::clear();
    PassQueue::clear();
  }

  void write(const std::string& path, const std::string& content) {
    const auto full = root_ / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << content;
  }

  // One pass of the application loop, as far as loads are concerned.
  void runPass() {
    ++pass_;
    PassQueue::beginPass();
    PassQueue::deliver();
  }

  void runUntilIdle() {
    for (int guard = 0; PassQueue::pending() && guard < 100; ++guard) runPass();
  }

  // Writes manifest/default.json, loads "default" from it and gives the
  // library (null when the load failed).
  std::shared_ptr<AssetLibrary> loadDefault(const std::string& manifest) {
    write("manifest/default.json", manifest);
    Assets::libraryPaths()[u"default"] = u"./manifest/default.json";
    std::shared_ptr<AssetLibrary> loaded;
    Assets::loadLibrary(u"default").onComplete([&](const std::shared_ptr<AssetLibrary>& library) { loaded = library; });
    runUntilIdle();
    return loaded;
  }

  // The load's failure text, or "completed".
  std::string loadFailure(const String& name) {
    std::string outcome = "pending";
    Assets::loadLibrary(name)
        .onComplete([&](const std::shared_ptr<AssetLibrary>&) { outcome = "completed"; })
        .onError([&](const Value& error) { outcome = toUtf8(textForm(error)); });
    runUntilIdle();
    return outcome;
  }

  static AssetLibrary::Entry entryOf(const String& type, std::int64_t size = 100, bool preload = false) {
    AssetLibrary::Entry entry;
    entry.type = type;
    entry.size = size;
    entry.preload = preload;
    return entry;
  }

  template <class Read>
  static std::string errorOf(Read read) {
    try {
      read();
    } catch (const Error& error) {
      return error.what();
    }
    return "no error";
  }

  std::filesystem::path root_;
  std::filesystem::path previous_;
  int pass_ = 0;
};

}  // namespace platform
