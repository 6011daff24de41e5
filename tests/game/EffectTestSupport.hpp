#pragma once
// Shared by the tests of the colour effects and the picture layers: passes of
// the application loop on a virtual clock, a Main built for the test (its
// default constructor: the initial field values, no stage, no files), the
// effects' end reports, pictures in a temporary working folder,
// and colour read-backs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ColorVector.hpp"
#include "MyEffect.hpp"
#include "Main.hpp"
#include "platform/app/Application.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/time/VirtualClock.hpp"
#include "tests/game/TestFolder.hpp"
#include "tests/support/TraceLines.hpp"

namespace effecttest {

// The eight values of an object's colour transform, as read back.
inline std::vector<double> colourOf(platform::DisplayObject& object) {
  return ColorVector::of(object.transform().colorTransform()).entries;
}

inline double alphaMultiplierOf(platform::DisplayObject& object) {
  return object.transform().colorTransform().alphaMultiplier;
}

// How many lines end with the message (the file and line come before it).
inline int linesEndingWith(const std::vector<std::string>& lines, const std::string& message) {
  int count = 0;
  for (const auto& line : lines) {
    if (line.size() >= message.size() && line.compare(line.size() - message.size(), message.size(), message) == 0 &&
        line.find(": ") != std::string::npos)
      ++count;
  }
  return count;
}

class PassTest : public ::testing::Test {
 protected:
  // Runs passes and gives the lines traced meanwhile.
  std::vector<std::string> passes(int count) {
    return tracelines::linesOf([&] { app_.runPasses(count); });
  }
  // The effect's end reports come to this test instead of Main.
  void listenTo(MyEffect& effect) {
    effect.reportAnimationStop = [this](const platform::String& id) { reports_.push_back(id); };
  }
  // How many reports of the id came since the last look, and forgets them.
  int takeReports(const platform::String& id) {
    const auto count = std::count(reports_.begin(), reports_.end(), id);
    reports_.clear();
    return static_cast<int>(count);
  }
  // Runs passes and gives how many reports of the id they brought.
  int reportsAfter(int passCount, const platform::String& id) {
    takeReports(id);
    passes(passCount);
    return takeReports(id);
  }

  platform::Application app_{std::make_unique<platform::VirtualClock>()};
  std::shared_ptr<Main> main_ = std::make_shared<Main>();
  std::vector<platform::String> reports_;
};

// A working folder of its own for each test, for picture files.
class PictureFolderTest : public PassTest {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    folder_ =
        std::filesystem::temp_directory_path() / ("zarvo-effects-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    testfolder::remove(folder_);
  }

  // Writes a picture as a PNG file (whatever the name says) and gives its path.
  static platform::String writePicture(const std::string& path, const platform::BitmapData& picture) {
    const platform::Bytes bytes = picture.encodePng();
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return platform::fromUtf8(path);
  }
  static platform::String writePicture(const std::string& path, int width, int height, uint32_t argb) {
    return writePicture(path, platform::BitmapData(width, height, true, argb));
  }

 private:
  std::filesystem::path previous_, folder_;
};

}  // namespace effecttest
