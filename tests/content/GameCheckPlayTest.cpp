// The builder's story findings played in the game, through the confrontation
// the builder-against-game fuzz target makes (tests/fuzz/game/FindingPlays):
// each kind of finding is given for its story and borne out by the game, and
// a finding the game does not bear out is named.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fuzz/game/FindingPlays.hpp"
#include "tests/support/CaseNames.hpp"
#include "tools/content/GameCheck.hpp"

namespace {

using content::Finding;
using Topic = content::Finding::Topic;

std::string findingsText(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& finding : findings) text += finding.text() + "\n";
  return text;
}

struct PlayCase {
  const char* what;
  std::string story;
  Topic topic;                          // a finding of this topic is given
  std::vector<std::u16string> answers;  // along these answers
};

class FindingPlayTest : public ::testing::TestWithParam<PlayCase> {};

// The fixture game has the pictures "scene" and "scene2", the tracks "bgm",
// "goodse" and "badse", and three answer buttons.
const PlayCase playCases[] = {
    {"EventPictureNoSetDefines", "a=Hello.\n&a_img=nowhere\n", Topic::eventPicture, {}},
    // The first answer of the first reaction, "_bad", leads there.
    {"EventPictureAfterAnAnswer",
     "a=Hi\n&a_ok=Yes\n&a_good=Fine.\n&qst=Yes,No\n&b=Next.\n&b_img=nowhere\n",
     Topic::eventPicture,
     {u"No"}},
    {"MovePictureOnOneAnswerOnly",
     "a=Hi\n&a_ok=No\n&a_good=>move:scene:nowhere\n&a_bad=Oh.\n&qst=Yes,No\n",
     Topic::movePicture,
     {u"No"}},
    {"MovePictureOnTheTimeOutOnly",
     "a=Hi\n&a_ok=Yes\n&a_ok3=無\n&a_good3=Late.\n\n>move:nowhere:scene\n&qst=Yes,No\n",
     Topic::movePicture,
     {u"無"}},
    {"MovePictureInTheGoodEnding",
     "a=A\n&a_ok=Yes\n&b=B\n&b_ok=Yes\n&c=C\n&c_ok=Yes\n&d=D\n&d_ok=Yes\n&e=E\n&e_ok=Yes\n&f=F\n&f_ok=Yes\n"
     "&f_good=>jdg\n&f_bad=>jdg\n&goodend=>move:nowhere:scene\n&badend=>badend\n&qst=Yes,No\n",
     Topic::movePicture,
     {u"Yes", u"Yes", u"Yes", u"Yes", u"Yes", u"Yes"}},
    {"TrackNoSoundDefines", "a=>bgm:nowhere\n\nHello.\n", Topic::track, {}},
    {"StoryThatLoops", "a=>jdg\n&badend=>bgm:bgm\n\n>jdg\n", Topic::loop, {}},
    {"PageBreakOfCrLf", "a=One\r\n\r\nTwo\n", Topic::crlfPageBreak, {}},
    {"WindowsLineEndingsInAText", "a=One\r\nTwo\n", Topic::windowsLineEndings, {}},
    {"EmptyPage", "a=A\n\n\n\nB\n", Topic::emptyPage, {}},
    {"LineOfBlanks", "a=A\n \nB\n", Topic::blankLine, {}},
    {"UnknownCommandAfterAnAnswer",
     "a=Hi\n&a_ok=Yes\n&a_good=Fine.\n\n>kazari: stop\n\nOn.\n&qst=Yes,No\n",
     Topic::unknownCommand,
     {u"Yes"}},
    // The decoration's timer traces its stop while the game waits.
    {"UnknownCommandWhileTheDecorationStops", "a=>kazari:stop\n\n>kazari: x\n\nB.\n", Topic::unknownCommand, {}},
    {"SecondEqualsDropsText", "a=A = B\n", Topic::droppedText, {}},
    {"BlankEndsAKey", "a =A\n", Topic::blankInKey, {}},
    {"KeyGivenThreeTimes", "a=A\n&a=B\n&a=C\n", Topic::keyAgain, {}},
    {"IdHoldingAMark", "a=A\n&look_okay=Never.\n", Topic::markedId, {}},
    // The fourth label has no button: its reaction is never read.
    {"LabelPastTheButtonsGivesNothing", "a=Hi\n&a_ok=D\n&a_good=>bgm:nowhere\n&qst=A,B,C,D\n", Topic::none, {}},
};

TEST_P(FindingPlayTest, TheGameBearsTheFindingOutAlongItsAnswers) {
  const PlayCase& c = GetParam();
  const differential::Outcome outcome = differential::confront(differential::fixtureInformation(), c.story);
  EXPECT_EQ(outcome.mismatch, "") << findingsText(outcome.findings) << outcome.game;
  std::vector<Finding> story;
  for (const Finding& finding : outcome.findings)
    if (finding.file == "all.dat") story.push_back(finding);
  if (c.topic == Topic::none) {
    EXPECT_EQ(findingsText(story), "");
    return;
  }
  const bool given = std::any_of(story.begin(), story.end(), [&](const Finding& finding) {
    return finding.topic == c.topic &&
           finding.answers == std::vector<platform::String>(c.answers.begin(), c.answers.end());
  });
  EXPECT_TRUE(given) << findingsText(story);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FindingPlayTest, ::testing::ValuesIn(playCases), casenames::ByWhat());

// The fuzzing's seed: the demo's story on the fixture game, which has the
// demo's pictures but none of its tracks.
TEST(FindingPlayDemoTest, TheDemoStoryLacksOnlyItsTracks) {
  std::ifstream file(std::string(ZARVO_SOURCE_ROOT) + "demo/all.dat", std::ios::binary);
  const std::string story((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const differential::Outcome outcome = differential::confront(differential::fixtureInformation(), story);
  EXPECT_EQ(outcome.mismatch, "") << outcome.game;
  std::string errors;
  bool track = false;
  for (const Finding& finding : outcome.findings) {
    if (finding.kind != Finding::Kind::error) continue;
    if (finding.topic == Topic::track)
      track = true;
    else
      errors += finding.text() + "\n";
  }
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(track);
}

// Findings of every kind, each put where the game does not do what it says.
struct UnborneCase {
  const char* what;
  std::string story;
  Finding finding;
};

Finding on(Topic topic, std::vector<platform::String> answers, platform::String event, platform::String page,
           platform::String name, Finding::Kind kind = Finding::Kind::warning) {
  Finding finding{kind, "all.dat", 1, "made up"};
  finding.topic = topic;
  finding.answers = std::move(answers);
  finding.event = std::move(event);
  finding.page = std::move(page);
  finding.name = std::move(name);
  return finding;
}

class UnborneFindingTest : public ::testing::TestWithParam<UnborneCase> {};

const UnborneCase unborneCases[] = {
    {"APictureThatIsThere", "a=Hello.\n&a_img=scene\n",
     on(Topic::eventPicture, {}, u"a", u"", u"scene", Finding::Kind::error)},
    {"AFadeBetweenPicturesThatAreThere", "a=>move:scene:scene2\n",
     on(Topic::movePicture, {}, u"a", u">move:scene:scene2", u"scene2", Finding::Kind::error)},
    {"ATrackThatIsThere", "a=>bgm:bgm\n\nHi.\n", on(Topic::track, {}, u"a", u">bgm:bgm", u"bgm", Finding::Kind::error)},
    {"ALoopThatIsNone", "a=>jdg\n&badend=Again.\n\n>jdg\n",
     on(Topic::loop, {}, u"badend", u"", u"", Finding::Kind::error)},
    {"APageOnAnotherAnswer", "a=Hi\n&a_ok=Yes\n&a_good=>kazari: stop\n&a_bad=Oh.\n&qst=Yes,No\n",
     on(Topic::unknownCommand, {u"No"}, u"a", u">kazari: stop", u"")},
    {"AnAnswerNoButtonGives", "a=Hi\n&a_ok=Yes\n&a_good=>kazari: stop\n&qst=Yes,No\n",
     on(Topic::unknownCommand, {u"Maybe"}, u"a", u">kazari: stop", u"")},
    {"ACommandTheGameKnows", "a=A\n\n>kazari:stop\n", on(Topic::unknownCommand, {}, u"a", u">kazari:stop", u"")},
    {"APageTheGameParts", "a=A\n\nB\n", on(Topic::emptyPage, {}, u"a", u"", u"")},
    {"AnEventThatPlays", "a=A\n&b=B\n", on(Topic::markedId, {}, u"", u"", u"b")},
    {"AKeyGivenOnce", "a=A\n", on(Topic::keyAgain, {}, u"", u"", u"a")},
    {"ATextWithoutCrLf", "a=A\nB\n", on(Topic::windowsLineEndings, {}, u"", u"", u"a")},
    {"ARecordKeptAsWritten", "a=A\n", on(Topic::droppedText, {}, u"", u"A", u"a")},
};

TEST_P(UnborneFindingTest, IsNamedWithWhatTheGameDid) {
  const UnborneCase& c = GetParam();
  const std::string unmet = differential::unborneFindings(differential::fixtureInformation(), c.story, {c.finding});
  EXPECT_NE(unmet.find("made up"), std::string::npos) << unmet;
  EXPECT_NE(unmet.find("game: "), std::string::npos) << unmet;
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnborneFindingTest, ::testing::ValuesIn(unborneCases), casenames::ByWhat());

}  // namespace
