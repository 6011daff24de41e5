// The loading screen on a small "loading" library: a root clip whose first
// child is the loading clip, itself holding a playing clip at index 0 and two
// pictures at indexes 1 and 2. Passes of an application on the virtual clock
// advance the clip one frame each and send "enterFrame".

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/time/VirtualClock.hpp"
#include "tests/support/TraceLines.hpp"

#include "MyLoading.hpp"

namespace {

using platform::MovieClip;
using platform::String;

// A library whose root clip is made anew for every request.
class ClipLibrary : public platform::AssetLibrary {
 public:
  explicit ClipLibrary(std::function<std::shared_ptr<platform::DisplayObject>()> first) : first_(std::move(first)) {}
  std::shared_ptr<MovieClip> getMovieClip(const String& symbol) override {
    if (!symbol.empty()) return nullptr;
    auto root = std::make_shared<MovieClip>();
    if (auto child = first_()) root->addChild(child);
    return root;
  }

 private:
  std::function<std::shared_ptr<platform::DisplayObject>()> first_;
};

// A timeline of the given frames at 30 frames a second (one frame a pass)
// that places the objects on frame 1, lowest depth first.
MovieClip::Timeline timelineOf(int frames, const std::vector<std::shared_ptr<platform::DisplayObject>>& objects) {
  MovieClip::Timeline timeline;
  timeline.frameRate = 30;
  timeline.frames.resize(static_cast<std::size_t>(frames));
  int depth = 1;
  for (const auto& object : objects) {
    MovieClip::FrameObject place;
    place.instance = object;
    place.depth = depth++;
    timeline.frames[0].objects.push_back(place);
  }
  return timeline;
}

// The loading clip: a playing two-frame spinner at index 0, then two pictures.
std::shared_ptr<MovieClip> loadingClip(int frames) {
  auto spinner = std::make_shared<MovieClip>(timelineOf(2, {std::make_shared<platform::Sprite>()}));
  return std::make_shared<MovieClip>(
      timelineOf(frames, {spinner, std::make_shared<platform::Sprite>(), std::make_shared<platform::Sprite>()}));
}

class MyLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Assets::reset(); }
  void TearDown() override {
    screen.reset();
    stage.reset();
    app.reset();
    platform::Assets::reset();
  }

  void useLibrary(std::function<std::shared_ptr<platform::DisplayObject>()> first) {
    platform::Assets::registerLibrary(u"loading", std::make_shared<ClipLibrary>(std::move(first)));
  }

  // A loading screen on the stage of an application whose passes advance the
  // stage's clips and send "enterFrame".
  void makeScreen(int frames) {
    useLibrary([frames] { return loadingClip(frames); });
    app = std::make_unique<platform::Application>(std::make_unique<platform::VirtualClock>());
    stage = std::make_shared<platform::Stage>();
    app->hooks().clips = [this](double elapsed) { stage->advanceClips(elapsed); };
    app->hooks().enterFrame = [] { platform::DisplayObject::broadcastEnterFrame(); };
    screen = std::make_shared<MyLoading>();
    stage->addChild(screen);
  }

  MovieClip& clip() { return *screen->loading; }
  bool shown(int index) { return clip().getChildAt(index)->visible(); }

  std::unique_ptr<platform::Application> app;
  std::shared_ptr<platform::Stage> stage;
  std::shared_ptr<MyLoading> screen;
};

TEST_F(MyLoadingTest, BuiltScreenHoldsTheStoppedClipAndItsStoppedFirstChild) {
  makeScreen(12);
  ASSERT_EQ(screen->numChildren(), 1);
  EXPECT_EQ(screen->getChildAt(0), screen->loading);
  EXPECT_FALSE(screen->loadingF);
  EXPECT_FALSE(screen->loading->hasEventListener(platform::Event::ENTER_FRAME));
  auto spinner = std::dynamic_pointer_cast<MovieClip>(clip().getChildAt(0));
  ASSERT_TRUE(spinner);
  app->runPasses(5);
  EXPECT_EQ(clip().currentFrame(), 1);
  EXPECT_FALSE(clip().isPlaying());
  EXPECT_FALSE(spinner->isPlaying());
  EXPECT_EQ(spinner->currentFrame(), 1);
}

TEST_F(MyLoadingTest, WhileTheLibrariesLoadEveryFrameOnlyTracesFrameOne) {
  makeScreen(12);
  clip().gotoAndPlay(4);
  const auto traces = tracelines::messagesOf([&] {
    screen->loadingStart();
    app->runPasses(4);
  });
  EXPECT_EQ(traces, (std::vector<std::string>{"loadingStart", "current:1", "current:1", "current:1", "current:1"}));
  EXPECT_TRUE(screen->loadingF);
  EXPECT_EQ(clip().currentFrame(), 1);
  EXPECT_FALSE(clip().isPlaying());
  EXPECT_TRUE(shown(1));
  EXPECT_TRUE(shown(2));
}

TEST_F(MyLoadingTest, ClosingAnimationSwitchesChildrenOnFramesFiveAndEightAndStopsBeforeTheLast) {
  makeScreen(12);
  screen->loadingStart();
  std::vector<std::pair<bool, bool>> seen;  // children 1 and 2 after each pass
  const auto traces = tracelines::messagesOf([&] {
    screen->loadingNext();
    for (int pass = 0; pass < 12; ++pass) {
      app->runPasses(1);
      seen.emplace_back(shown(1), shown(2));
    }
  });
  EXPECT_EQ(traces,
            (std::vector<std::string>{"loadingNext", "current:4", "current:5", "current:6", "current:7", "current:8",
                                      "current:9", "current:10", "current:11", "loadingStop", "totals:12"}));
  // Frames 4 to 11, then the clip stands still on 11.
  const std::vector<std::pair<bool, bool>> expected{{true, true},  {false, true}, {false, true}, {false, true},
                                                    {true, false}, {true, false}, {true, false}, {true, false},
                                                    {true, false}, {true, false}, {true, false}, {true, false}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(clip().currentFrame(), 11);
  EXPECT_FALSE(clip().isPlaying());
  EXPECT_FALSE(clip().hasEventListener(platform::Event::ENTER_FRAME));
}

// On nine frames the last-but-one frame is 8, and the stop comes first.
TEST_F(MyLoadingTest, NineFrameClipStopsOnFrameEightWithoutTheSwitch) {
  makeScreen(9);
  screen->loadingStart();
  const auto traces = tracelines::messagesOf([&] {
    screen->loadingNext();
    app->runPasses(10);
  });
  EXPECT_EQ(traces, (std::vector<std::string>{"loadingNext", "current:4", "current:5", "current:6", "current:7",
                                              "current:8", "loadingStop", "totals:9"}));
  EXPECT_EQ(clip().currentFrame(), 8);
  EXPECT_FALSE(shown(1));  // hidden on frame 5, never shown again
  EXPECT_TRUE(shown(2));
}

TEST_F(MyLoadingTest, FirstChildThatIsNotAClipIsAnInvalidCast) {
  const std::vector<std::pair<const char*, std::function<std::shared_ptr<platform::DisplayObject>()>>> cases{
      {"root's first child a sprite", [] { return std::make_shared<platform::Sprite>(); }},
      {"root clip empty", [] { return nullptr; }},
      {"loading clip's first child a sprite",
       [] {
         return std::make_shared<MovieClip>(
             timelineOf(12, {std::make_shared<platform::Sprite>(), std::make_shared<platform::Sprite>()}));
       }},
      {"loading clip empty", [] { return std::make_shared<MovieClip>(); }},
  };
  for (const auto& [name, first] : cases) {
    SCOPED_TRACE(name);
    platform::Assets::reset();
    useLibrary(first);
    try {
      MyLoading screen;
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
      EXPECT_STREQ(error.what(), "Invalid Cast");
    }
  }
}

}  // namespace
