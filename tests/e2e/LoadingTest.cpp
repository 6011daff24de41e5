// The start-up and the loading flow on a small working folder.

#include "PlayFixture.hpp"

#include "tools/content/GameBundles.hpp"

namespace {

using e2e::PlayTest;

// Every test starts from the minimal game. A test may then replace one of its bundles before
// playing.
class LoadingTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    content::WorkingFolder folder(game());
    content::writeMinimalGame(folder);
  }
};

TEST_F(LoadingTest, LoadsEveryLibraryInOrderBehindTheLoadingScreen) {
  const auto result = play({"--passes", "60"});
  ASSERT_EQ(result.exitCode, 0) << result.err;

  // The loading scene starts before the first library completes, and each
  // library is asked for only once the one before it has completed.
  int at = result.find("[SecneLoading]");
  ASSERT_GE(at, 0) << result.out;
  EXPECT_LT(result.find(" next loading ... >GameStage"), at);
  // find returns an index into the traced messages, so "loadingStart" must be the message right
  // after the loading scene's.
  EXPECT_EQ(result.find("loadingStart"), at + 1);
  // Each request must come after a completion found after the previous request. This keeps the
  // libraries strictly one at a time, in this order.
  for (const char* name : {"QuestButton", "Bar", "Bar_back"}) {
    const int completed = result.find("!!! AnimeCompelete !!!", at);
    const int requested = result.find(std::string(" next loading ... >") + name, at);
    ASSERT_GE(completed, 0) << name;
    EXPECT_GT(requested, completed) << name;
    at = requested;
  }
  // There are four completions: GameStage and the three libraries after it.
  EXPECT_EQ(result.count("!!! AnimeCompelete !!!"), 4);
  const int fin = result.find("loading fin !");
  ASSERT_GT(fin, at);
  EXPECT_EQ(result.find("[init]"), fin + 1);
  const int ok = result.find("[SecneLoading_ok]", fin);
  ASSERT_GT(ok, fin);
  EXPECT_EQ(result.find("loadingNext"), ok + 1);

  // While loading, the clip waits on frame 1; afterwards it plays from frame
  // 3 and stops on its last-but-one frame.
  const auto messages = result.messages();
  // Every frame report between the loading start and "[SecneLoading_ok]" must be frame 1.
  for (int i = result.find("loadingStart"); i < ok; ++i) {
    if (messages[i].rfind("current:", 0) == 0) {
      EXPECT_EQ(messages[i], "current:1");
    }
  }
  EXPECT_EQ(messages[ok + 2], "current:3");
  EXPECT_EQ(result.count("loadingStop"), 1);
  const int stop = result.find("loadingStop");
  ASSERT_GE(stop, 0);
  const std::string totals = messages[stop + 1];
  ASSERT_EQ(totals.rfind("totals:", 0), 0u);
  // The message before "loadingStop" is the last-but-one frame: with "totals:9" it must be
  // "current:8".
  EXPECT_EQ(messages[stop - 1], "current:" + std::to_string(std::stoi(totals.substr(7)) - 1));
  EXPECT_EQ(result.find("current:", stop), -1) << "the frame listener is gone";
}

TEST_F(LoadingTest, TheFirstLayoutHappensRightAfterTheConstruction) {
  const auto result = play({"--passes", "5"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Five passes are enough for the first layout. It comes after the loading scene is made, and it
  // comes only once.
  const int resize = result.find("[Resize]");
  EXPECT_GT(resize, result.find("[SecneLoading]"));
  EXPECT_EQ(result.count("[Resize]"), 1);
}

TEST_F(LoadingTest, ANineFrameLoadingClipStopsOnFrameEight) {
  content::WorkingFolder folder(game());
  // This replaces the minimal game's loading bundle with one whose clip has 9 frames.
  folder.bundle(content::loadingBundle(content::plainBundlePictures(), 9));
  const auto result = play({"--passes", "60"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const int stop = result.find("loadingStop");
  ASSERT_GE(stop, 0) << result.out;
  const auto messages = result.messages();
  EXPECT_EQ(messages[stop - 1], "current:8");
  EXPECT_EQ(messages[stop + 1], "totals:9");
  EXPECT_EQ(result.count("current:8"), 1);
}

}  // namespace
