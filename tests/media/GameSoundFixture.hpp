#pragma once
// The sound players' world in a test: a "default" asset library whose sound
// entries point at Ogg Vorbis files written to a temporary folder, the real
// decoder plugged into the asset system, and the offline mix.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/assets/AssetDecoders.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/media/Sound.hpp"
#include "tests/media/OfflineMix.hpp"
#include "tests/media/OggVorbisTestFile.hpp"

namespace testsound {

class GameSounds : public OfflineMix {
 protected:
  void SetUp() override {
    OfflineMix::SetUp();
    platform::Assets::reset();
    platform::AssetDecoders decoders;
    decoders.sound = [](const platform::Bytes& bytes) { return platform::Sound::fromBytes(bytes); };
    platform::setAssetDecoders(std::move(decoders));
    folder_ = std::filesystem::temp_directory_path() /
              ("zarvo-sound-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    library_ = std::make_shared<platform::AssetLibrary>();
    platform::Assets::registerLibrary(u"default", library_);
  }

  void TearDown() override {
    platform::Assets::reset();
    platform::setAssetDecoders({});
    std::filesystem::remove_all(folder_);
    OfflineMix::TearDown();
  }

  // A SOUND entry under the id whose file holds the bytes.
  void addSound(const std::string& id, const platform::Bytes& bytes) {
    const std::filesystem::path file = folder_ / ("sound" + std::to_string(++files_) + ".ogg");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    platform::AssetLibrary::Entry entry;
    entry.path = platform::fromUtf8(file.string());
    entry.type = u"SOUND";
    library_->setEntry(platform::fromUtf8(id), entry);
  }

  // A tone of the length given at 44100 Hz, so its frame count is exact.
  void addTone(const std::string& id, double seconds, double frequency = 441) {
    addSound(id, encodeOggVorbis(sineTone(seconds, frequency, 0.4f, 2, 44100), 2, 44100));
  }

  // Root mean square of the next frames of the mix, on the left side, in 0..1.
  static double mixedLevel(std::size_t frames) {
    const auto out = mix(frames);
    double sum = 0;
    for (std::size_t i = 0; i < frames; ++i) sum += std::pow(out[2 * i] / 32768.0, 2);
    return std::sqrt(sum / static_cast<double>(frames));
  }

 private:
  std::filesystem::path folder_;
  std::shared_ptr<platform::AssetLibrary> library_;
  int files_ = 0;
};

}  // namespace testsound
