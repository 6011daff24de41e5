// The scene walk of a small game: clicks on the stage button, the ends of
// the picture effects, the story's ending and the way back to the opening;
// and the layout of the logical stage in a resized window.

#include "PlayFixture.hpp"

namespace {

using e2e::PlayTest;

class SceneTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    content::WorkingFolder folder(game());
    content::writeMinimalGame(folder);  // an 800 x 600 stage
  }

  // Expects the messages in this order (others may come between them).
  static void expectInOrder(const e2e::PlayResult& result, const std::vector<std::string>& expected) {
    int at = -1;
    for (const auto& message : expected) {
      const int found = result.find(message, at);
      ASSERT_GE(found, 0) << "missing after line " << at << ": " << message;
      at = found;
    }
  }
};

// Loading ends well before pass 70 in the small game.
TEST_F(SceneTest, ClicksLeadFromTheLoadingScreenThroughTheOpeningAndTitleIntoTheStory) {
  const auto result = play({"--passes", "220", "--script",
                            script("70 click 400 300\n100 click 400 300\n130 click 400 300\n"
                                   "160 click 400 300\n190 click 400 300\n")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectInOrder(result, {"[SecneLoading_ok]", "[click]LOADING_OK", "[SecenInit]", "[SecneOpening]", "[click]OPENING",
                         "[SecneOpening_nextTitle]", "[click]TITLE", "[SecneTitle_nextEvent]", "[SecneEventStart]"});
  // The click during the first opening picture jumps to the title at once.
  EXPECT_FALSE(result.traced("[AnimationStop]opening"));
  // In the story the button belongs to the scenario engine.
  EXPECT_FALSE(result.traced("[click]EVENT"));
}

TEST_F(SceneTest, WithoutAClickTheTitleFollowsTheSecondOpeningPicture) {
  const auto result = play({"--passes", "300", "--script", script("70 click 400 300\n")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectInOrder(result,
                {"[SecneOpening]", "[AnimationStop]opening", "[AnimationStop]opening", "[SecneOpening_nextTitle]"});
  EXPECT_EQ(result.count("[AnimationStop]opening"), 2) << "the title picture loops and never reports";
  EXPECT_EQ(result.count("[SecneOpening_nextTitle]"), 1);
}

TEST_F(SceneTest, TheStoryEndsInAnEndingAndTheNextClickReturnsToTheOpening) {
  std::string lines;
  for (int pass = 70; pass < 1400; pass += 15) lines += std::to_string(pass) + " click 400 300\n";
  const auto result = play({"--passes", "1400", "--script", script(lines)});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const int ending = result.find("[SecneEnding]");
  ASSERT_GE(ending, 0) << result.out;
  const auto messages = result.messages();
  // Two pictures of one ending, then END, then the opening again.
  const int first = result.find("[AnimationStop]badend", ending) >= 0 ? result.find("[AnimationStop]badend", ending)
                                                                      : result.find("[AnimationStop]goodend", ending);
  ASSERT_GE(first, 0);
  const std::string id = messages[first];
  const int second = result.find(id, first);
  ASSERT_GT(second, first);
  const int end = result.find("[click]END", second);
  ASSERT_GT(end, second);
  EXPECT_EQ(result.find("[click]ENDING"), -1) << "no click reaches Main while the ending plays";
  EXPECT_EQ(messages[end + 1], "[SecenInit]");
  EXPECT_GE(result.find("[SecneOpening]", end), 0);
}

TEST_F(SceneTest, TheLogicalStageIsScaledAndCentredInTheResizedWindow) {
  struct Case {
    int width, height;
    int missX, missY;  // on the unscaled stage, off the laid-out one (if any)
    int hitX, hitY;    // off the unscaled stage, on the laid-out one
  };
  // 800 x 600 in 1600 x 600: scale 1, x 400. In 600 x 900: scale 0.75,
  // y 225. In 1000 x 900: scale 1.5, x -100 (the sides are cut).
  for (const Case& c : {Case{1600, 600, 200, 300, 1100, 300}, Case{600, 900, 300, 100, 300, 640},
                        Case{1000, 900, -5, -5, 950, 850}}) {  // the stage covers the whole window
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const auto result = play({"--passes", "80", "--script",
                              script("65 resize " + std::to_string(c.width) + " " + std::to_string(c.height) +
                                     "\n70 click " + std::to_string(c.missX) + " " + std::to_string(c.missY) +
                                     "\n75 click " + std::to_string(c.hitX) + " " + std::to_string(c.hitY) + "\n")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.count("[Resize]"), 2);
    // Only the second click reaches the button.
    int clicks = 0;
    for (const auto& message : result.messages()) clicks += message.rfind("[click]", 0) == 0;
    EXPECT_EQ(clicks, 1) << result.out;
    EXPECT_EQ(result.count("[click]LOADING_OK"), 1);
  }
}

TEST_F(SceneTest, ARightClickShowsAndHidesTheSettingsBoardOverTheStageButton) {
  // Before loading has ended a right click does nothing. Afterwards it shows
  // the main board at (30, 30): a press there chooses a board option and
  // never reaches the stage button; a second right click hides it again.
  const auto result = play({"--passes", "80", "--script",
                            script("2 rightclick 400 300\n66 rightclick 400 300\n70 click 40 40\n"
                                   "72 rightclick 400 300\n75 click 40 40\n")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const int setting = result.find("[Setting]sound,0");
  ASSERT_GE(setting, 0) << result.out;
  const int click = result.find("[click]LOADING_OK");
  EXPECT_GT(click, setting);
  EXPECT_EQ(result.count("[click]LOADING_OK"), 1);
}

TEST_F(SceneTest, QuitEndsTheRunAtItsPassWithExitCodeZero) {
  const auto result = play({"--passes", "500", "--script", script("20 quit\n")});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_LT(result.count("current:1"), 20);
}

}  // namespace
