// The start-up's last step, in process: once the document class is on the
// stage, the stage receives "resize", and "fullScreen" after it when the
// window is full screen.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationMain.hpp"
#include "tests/support/TestSystem.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/events/FullScreenEvent.hpp"

namespace {

class StartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsystem::makeTemporaryFolder("zarvo-start-");
    std::filesystem::create_directories(dir_ / "data");
    // An information file without the stage size: Main stops after reading
    // it, which is all the start-up needs here.
    std::ofstream(dir_ / "data" / "zarvo.dat") << "{}";
    auto library = std::make_shared<platform::AssetLibrary>();
    platform::AssetLibrary::Entry information;
    information.path = u"data/zarvo.dat";
    information.type = u"TEXT";
    library->setEntry(u"data/zarvo.dat", information);
    platform::Assets::registerLibrary(u"default", library);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  struct Seen {
    std::string type;
    bool bubbles = true, cancelable = true, fullScreen = false, interactive = false;
  };

  std::vector<Seen> start(bool fullScreen) {
    platform::Stage stage;
    stage.addChild(std::make_shared<platform::MovieClip>());
    stage.setFullScreen(fullScreen);
    std::vector<Seen> seen;
    stage.addEventListener(platform::Event::RESIZE, [&](platform::Event& event) {
      seen.push_back({platform::toUtf8(event.type), event.bubbles, event.cancelable});
    });
    stage.addEventListener(platform::FullScreenEvent::FULL_SCREEN, [&](platform::Event& event) {
      Seen entry{platform::toUtf8(event.type), event.bubbles, event.cancelable};
      if (auto* full = dynamic_cast<platform::FullScreenEvent*>(&event)) {
        entry.fullScreen = full->fullScreen;
        entry.interactive = full->interactive;
      }
      seen.push_back(entry);
    });
    ApplicationMain::start(stage);
    return seen;
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

TEST_F(StartTest, AWindowedStartSendsOnlyResize) {
  const auto seen = start(false);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].type, "resize");
  EXPECT_FALSE(seen[0].bubbles);
  EXPECT_FALSE(seen[0].cancelable);
}

TEST_F(StartTest, AFullScreenStartSendsResizeThenFullScreen) {
  const auto seen = start(true);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].type, "resize");
  EXPECT_EQ(seen[1].type, "fullScreen");
  EXPECT_FALSE(seen[1].bubbles);
  EXPECT_FALSE(seen[1].cancelable);
  EXPECT_TRUE(seen[1].fullScreen);
  EXPECT_TRUE(seen[1].interactive);
}

}  // namespace
