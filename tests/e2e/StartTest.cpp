// The start-up in process: once the document class is on the stage, the
// stage receives "resize", and "fullScreen" after it when the window is full
// screen; and the start-up lets go of the document however the loop ends.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationMain.hpp"
#include "tests/support/TestSystem.hpp"
#include "platform/app/HeadlessWindow.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/events/FullScreenEvent.hpp"
#include "platform/time/VirtualClock.hpp"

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

// A host whose loop puts the document on the stage and then ends, by
// returning or by the game's error.
class EndingHost : public GameHost {
 public:
  explicit EndingHost(bool fails) : fails_(fails) {}
  std::unique_ptr<platform::Clock> makeClock() override { return std::make_unique<platform::VirtualClock>(); }
  void createWindow(const platform::WindowAttributes& attributes, platform::Application& application) override {
    window = std::make_unique<platform::HeadlessWindow>(attributes);
    window->stage().addChild(std::make_shared<platform::MovieClip>());
    window->attach(application);
  }
  platform::Stage& stage() override { return window->stage(); }
  int exec(platform::Application&) override {
    ApplicationMain::start(stage());
    const auto root = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(stage().getChildAt(0));
    document = root->getChildAt(root->numChildren() - 1);
    if (fails_) throw platform::Error("the game failed");
    return 0;
  }

  std::unique_ptr<platform::HeadlessWindow> window;
  std::weak_ptr<platform::DisplayObject> document;

 private:
  bool fails_;
};

// The document's timers, clips and listeners are listed in the platform's
// registries, which the end of the process destroys: the start-up must not
// keep the document until then, whichever way the loop ends.
TEST_F(StartTest, TheStartUpKeepsNoHoldOfTheDocumentOnceTheLoopHasEnded) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "an error ends the loop" : "the loop returns");
    EndingHost host(fails);
    ApplicationMain::host = &host;
    if (fails) {
      EXPECT_THROW(ApplicationMain::main(), platform::Error);
    } else {
      EXPECT_EQ(ApplicationMain::main(), 0);
    }
    ApplicationMain::host = nullptr;
    ASSERT_FALSE(host.document.expired()) << "the window's stage still shows it";
    host.window.reset();
    EXPECT_TRUE(host.document.expired());
  }
}

}  // namespace
