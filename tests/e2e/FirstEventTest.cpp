// A story whose first event asks its question, begins a cross-fade or ends
// before any text page: the stage button stays hidden when the story starts,
// so the answers take the clicks and the fade and the ending run undisturbed.

#include "PlayFixture.hpp"

namespace {

using e2e::PlayTest;

class FirstEventTest : public PlayTest {
 protected:
  // Clicks through loading, opening and title (the story starts at pass
  // 130), then clicks at the point in pass 132, while the first event's
  // question, cross-fade or ending pictures still run.
  e2e::PlayResult playStory(const std::string& story, int x, int y) {
    content::MinimalGame setup;
    setup.story = story;
    content::WorkingFolder folder(game());
    content::writeMinimalGame(folder, setup);
    return play({"--passes", "170", "--script",
                 script("70 click 400 300\n100 click 400 300\n130 click 400 300\n132 click " + std::to_string(x) + " " +
                        std::to_string(y) + "\n")});
  }
};

// The first answer button of the minimal game's panel.
constexpr int answerX = 350, answerY = 165;

TEST_F(FirstEventTest, AQuestionBeforeAnyTextPageTakesTheFirstClickOnAnAnswer) {
  for (const std::string& first : {std::string("first=>bgm:bgm"), std::string("first=>bgm:bgm\n\n>bgm:bgm")}) {
    SCOPED_TRACE(first);
    const auto result = playStory(
        first + "&first_ok=Yes&first_good=Right.&first_bad=Wrong.&second=Next.&qst=Yes,No,Maybe", answerX, answerY);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const int start = result.find("MyEvent[start]");
    ASSERT_GE(start, 0) << result.out;
    EXPECT_GT(result.find("MyEvent[QuestionStart]", start), start);
    EXPECT_EQ(result.count("MyEvent[QuestionStart]"), 1) << "the question is not asked again";
    EXPECT_EQ(result.count("MyEvent[click]false"), 0);
    const int answered = result.find("MyEvent[QuestionClick]nowEventID = first");
    EXPECT_GT(answered, start);
    EXPECT_GT(result.find("-- hit [ok]"), answered);
    EXPECT_GT(result.find("MyEvent[ReadLine]0,Right."), answered);
  }
}

TEST_F(FirstEventTest, ACrossFadeOrAnEndingBeforeAnyTextPageTakesNoClick) {
  struct Case {
    std::string story;
    std::string laterTrace;  // what follows without any click of the reader
  };
  for (const Case& c : {Case{"first=>move:scene:scene2\n\nAfter the fade.&first_img=scene&first_ok=Yes",
                             "[AnimationStop]myImage_fadeout"},
                        Case{"first=>end&goodend=The good end.", "[SecneEnding]"}}) {
    SCOPED_TRACE(c.story);
    const auto result = playStory(c.story, 400, 300);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_GE(result.find("MyEvent[start]"), 0) << result.out;
    EXPECT_GE(result.find(c.laterTrace), 0) << result.out;
    EXPECT_EQ(result.count("MyEvent[click]false"), 0);
    EXPECT_EQ(result.count("MyEvent[click]true"), 0);
    EXPECT_FALSE(result.traced("MyEvent[QuestionStart]"));
  }
}

}  // namespace
