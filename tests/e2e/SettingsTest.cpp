// The settings boards' choices as the player sees them: a new picture set
// on the title screen restarts the opening, the text speed changes how fast
// the page is typed, and a full-screen start lays the stage out once, as a
// windowed one does (nothing in the game traces the "fullScreen" that
// follows the first "resize").

#include "PlayFixture.hpp"

#include <fstream>

namespace {

using e2e::PlayTest;

// The title board lies at (30, 30 + 270); its option "1" of "e" at (40, 10)
// in it, 18 x 10. The right-click board lies at (30, 30); "textSpeed" "1" at
// (10, 40) and "3" at (40, 40).
constexpr const char* pictureSetOne = "75 315";
constexpr const char* textSpeedOne = "45 75";
constexpr const char* textSpeedNine = "105 75";  // "9" at (70, 40) on a board of the test's own

class SettingsTest : public PlayTest {
 protected:
  void writeGame(const std::string& story = {}) {
    content::MinimalGame setup;
    setup.story = story;
    content::WorkingFolder folder(game());
    content::writeMinimalGame(folder, setup);
  }

  // Loading ends before pass 70; 70 leaves the loading screen, 100 jumps
  // from the opening to the title, 130 starts the story.
  static std::string toTheStory() { return "70 click 400 300\n100 click 400 300\n130 click 400 300\n"; }
};

TEST_F(SettingsTest, ANewPictureSetOnTheTitleScreenRestartsTheOpening) {
  writeGame();
  const auto result =
      play({"--passes", "140", "--script",
            script(std::string("70 click 400 300\n100 click 400 300\n120 click ") + pictureSetOne + "\n")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const int title = result.find("[SecneOpening_nextTitle]");
  ASSERT_GE(title, 0) << result.out;
  const int setting = result.find("[Setting]e,1", title);
  ASSERT_GT(setting, title) << result.out;
  EXPECT_GT(result.find("[SecneOpening]", setting), setting) << "the opening starts again in the new set";
  EXPECT_EQ(result.count("[SecneOpening]"), 2);
  EXPECT_EQ(result.count("[click]TITLE"), 0) << "the board's press never reaches the stage button";
}

// An option of "e" for a picture set the game does not have: the click
// ends the game, which the content builder therefore refuses.
TEST_F(SettingsTest, APictureSetThatDoesNotExistEndsTheGameOnTheClick) {
  writeGame();
  std::ofstream(game() / "data" / "settingBord_image.dat") << R"({"e":{"0":{"x":10,"y":10},"5":{"x":40,"y":10}}})";
  const auto result =
      play({"--passes", "140", "--script",
            script(std::string("70 click 400 300\n100 click 400 300\n120 click ") + pictureSetOne + "\n")});
  EXPECT_EQ(result.exitCode, 255) << result.out;
  EXPECT_NE(result.out.find("[Setting]e,5"), std::string::npos) << result.out;
  EXPECT_NE(result.err.find("data/img/5/"), std::string::npos) << result.err;
}

TEST_F(SettingsTest, ThePictureSetIsLeftAloneDuringTheStory) {
  writeGame();
  // The right-click board gets an "e" option too, so that a choice can be
  // made while the story runs.
  std::ofstream(game() / "data" / "settingBord.dat")
      << R"({"e":{"0":{"x":10,"y":10},"1":{"x":40,"y":10}},"textSpeed":{"1":{"x":10,"y":40}}})";
  const auto result =
      play({"--passes", "170", "--script",
            script(toTheStory() + "150 rightclick 400 300\n152 click 75 45\n154 rightclick 400 300\n")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const int story = result.find("[SecneEventStart]");
  ASSERT_GE(story, 0) << result.out;
  const int setting = result.find("[Setting]e,1", story);
  ASSERT_GT(setting, story) << result.out;
  EXPECT_EQ(result.count("[SecneOpening]"), 1) << "no new opening during the story";
  EXPECT_EQ(result.find("[SecenInit]", setting), -1);
}

TEST_F(SettingsTest, TheTextSpeedChangesHowFarThePageIsTypedAfterTheSamePasses) {
  // The typewriter adds one character a tick, and a timer ticks at most
  // once a pass (30 a second): 10 ms and the default 30 ms both type one
  // character a pass, 90 ms one in three passes. The page of 120 characters
  // begins near pass 130, so a click at pass 300 finds it whole at the first
  // two speeds and still typing at the slow one.
  const std::string page(120, 'a');
  const std::string story = "first=" + page + "\n\nNext.&first_img=scene&goodend=End.\n\n>end&goodend_img=scene";
  struct Case {
    std::string choice;  // a board click before the story, or none
    std::string setting;
    std::string clickTrace;  // "true" while the page is still being typed
  };
  for (const Case& c : {Case{"", "", "false"}, Case{textSpeedOne, "[Setting]textSpeed,1", "false"},
                        Case{textSpeedNine, "[Setting]textSpeed,9", "true"}}) {
    SCOPED_TRACE(c.choice.empty() ? "default" : c.setting);
    writeGame(story);
    std::ofstream(game() / "data" / "settingBord.dat")
        << R"({"textSpeed":{"1":{"x":10,"y":40},"3":{"x":40,"y":40},"9":{"x":70,"y":40}}})";
    std::string lines = "72 rightclick 400 300\n";
    if (!c.choice.empty()) lines += "74 click " + c.choice + "\n";
    lines += "76 rightclick 400 300\n" + toTheStory() + "300 click 400 300\n";
    const auto result = play({"--passes", "305", "--script", script(lines)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_GE(result.find("[SecneEventStart]"), 0) << result.out;
    if (!c.setting.empty()) {
      EXPECT_TRUE(result.traced(c.setting)) << result.out;
    }
    std::vector<std::string> clicks;
    for (const auto& message : result.messages()) {
      const auto at = message.find("[click]");
      if (at != std::string::npos && at > 0) clicks.push_back(message.substr(at + 7));
    }
    ASSERT_EQ(clicks.size(), 1u) << result.out;
    EXPECT_EQ(clicks[0], c.clickTrace);
  }
}

TEST_F(SettingsTest, AFullScreenStartLaysTheStageOutOnceLikeAWindowedOne) {
  writeGame();
  for (const bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "windowed");
    std::vector<std::string> arguments = {"--passes", "5"};
    if (fullScreen) arguments.push_back("--window-fullscreen=true");
    const auto result = play(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.count("[Resize]"), 1) << result.out;
  }
}

}  // namespace
