// The content builder's checks: what the game would fail on stops the build
// with the file and line, what it would read otherwise than meant is a
// warning, and what it reads as meant passes without a word (the demo and
// the fixture game included).

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "tools/content/Demo.hpp"
#include "tools/content/GameCheck.hpp"
#include "tools/content/WorkingFolder.hpp"
#include "tests/support/CaseNames.hpp"

namespace {

namespace fs = std::filesystem;
using content::Finding;
using Kind = content::Finding::Kind;

// Names the story cases check against. Pictures are listed as file names with their extension
// while the stories name them without it ("harbor" must match "harbor.pdat"); sounds are listed by
// stem, as the fixture test below collects them from the audio folder.
content::GameNames storyNames() {
  content::GameNames names;
  names.pictures = {"harbor.pdat", "market.pdat", "dusk.pdat", "title.jpg"};
  names.sounds = {"harbor", "goodse"};
  return names;
}

// A finding as the tests compare it: its kind, its line and the name or
// phrase it must quote.
struct Expected {
  Kind kind;
  int line;
  // Matched as a substring of the finding's message (see the find in the test), so a case quotes
  // only the part that identifies the name, not the whole sentence.
  std::string quotes;
};

// One row of the story table: the case name, the whole all.dat text, and the findings in the exact
// order checkStory must return them.
struct StoryCase {
  const char* name;
  std::string story;
  std::vector<Expected> findings;
};

// GoogleTest prints a parameter through a PrintTo overload it finds beside the type; printing only
// the name keeps the multi-line story texts out of the failure output.
void PrintTo(const StoryCase& c, std::ostream* out) { *out << c.name; }

class StoryCheckTest : public ::testing::TestWithParam<StoryCase> {};

TEST_P(StoryCheckTest, FindsWhatTheGameWouldFailOnOrMisread) {
  const StoryCase& c = GetParam();
  // The file name given here is expected back unchanged in each finding's file field, which the
  // loop checks.
  const auto findings = content::checkStory(c.story, "game/all.dat", storyNames());
  // All finding texts are joined before the size check so that a count mismatch shows every
  // finding the checker produced; the ASSERT then stops the test before the loop could index past
  // the shorter vector.
  std::string all;
  for (const Finding& finding : findings) all += finding.text() + "\n";
  ASSERT_EQ(findings.size(), c.findings.size()) << all;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    EXPECT_EQ(findings[i].kind, c.findings[i].kind) << findings[i].text();
    EXPECT_EQ(findings[i].line, c.findings[i].line) << findings[i].text();
    EXPECT_EQ(findings[i].file, "game/all.dat");
    EXPECT_NE(findings[i].message.find(c.findings[i].quotes), std::string::npos) << findings[i].text();
  }
}

// Uses each command and record kind the cases below probe (bgm, move with two names, an _img of
// none, _ok, _good and _bad reactions, jdg, kazari stop and start, event, end, badend and a qst
// line). It names only pictures and sounds from storyNames, so it must yield no finding at all.
const std::string goodStory =
    "pier=>bgm:harbor\n\nHello.\n\n>move:harbor:dusk\n\nBye.\n"
    "&pier_img=harbor\n&pier_ok=Yes\n&pier_good=>move:dusk:market\n\nGood.\n&pier_bad=Bad.\n"
    "&quiet=Nothing to see.\n&quiet_img=none\n"
    "&goodend=>jdg\n\n>kazari:stop\n\n>kazari:start\n\n>event\n\n>end\n&badend=>badend\n&qst=Yes,No\n";

INSTANTIATE_TEST_SUITE_P(
    Stories, StoryCheckTest,
    ::testing::Values(
        StoryCase{"EveryCommandAndNameDefined", goodStory, {}},
        StoryCase{"APictureNoSetDefines", "pier=Hello.\n&pier_img=harbour\n", {{Kind::error, 2, "\"harbour\""}}},
        StoryCase{"APictureRecordWithoutEqualsNamesNull", "pier=Hello.\n&pier_img\n", {{Kind::error, 2, "\"null\""}}},
        StoryCase{"ABlankAfterTheEqualsIsPartOfTheName",
                  "pier=Hello.\n&pier_img= harbor\n",
                  {{Kind::error, 2, "\" harbor\""}}},
        StoryCase{"NoneHidesThePicture", "pier=Hello.\n&pier_img=none\n", {}},
        StoryCase{"APictureRecordOfNoEventIsNotRead", "pier=Hello.\n&nobody_img=harbour\n", {}},
        StoryCase{"MoveFromAnUndefinedPicture", "pier=A\n\n>move:harbour:dusk\n", {{Kind::error, 3, "\"harbour\""}}},
        StoryCase{"MoveToAnUndefinedPicture", "pier=A\n\n\n>move:harbor:dusky\n", {{Kind::error, 4, "\"dusky\""}}},
        StoryCase{
            "MoveWithOneNameFadesToNull", "pier=>move:harbor\n", {{Kind::error, 1, "fades to the picture \"null\""}}},
        StoryCase{"MoveWithoutColonNamesItself",
                  "pier=>move\n",
                  {{Kind::error, 1, "\">move\""}, {Kind::error, 1, "fades to the picture \"null\""}}},
        StoryCase{"MoveInAReactionText",
                  "pier=A\n&pier_bad=Oh.\n\n>move:harbor:nowhere\n",
                  {{Kind::error, 4, "\"nowhere\""}}},
        StoryCase{"MoveInAnAnswerRecordIsNoPage", "pier=A\n&pier_ok=>move:x:y\n", {}},
        StoryCase{"TheSecondTierIsReadOnlyWithItsAnswers", "pier=A\n&pier_good2=>move:x:y\n", {}},
        StoryCase{"TheThirdTierIsNeverReadBesideASecond",
                  "pier=A\n&pier_ok2=B\n&pier_ok3=C\n&pier_good3=>move:x:y\n&pier_good2=>bgm:nowhere\n&qst=A,B,C\n",
                  {{Kind::error, 5, "\"nowhere\""}}},
        StoryCase{"TheThirdTierIsReadWithoutASecond",
                  "pier=A\n&pier_ok3=C\n&pier_good3=>bgm:nowhere\n&qst=A,C\n",
                  {{Kind::error, 3, "\"nowhere\""}}},
        StoryCase{"ATierNoAnswerMatchesIsNeverRead", "pier=A\n&pier_ok3=C\n&pier_good3=>bgm:nowhere\n&qst=A,B\n", {}},
        StoryCase{"TheTimeOutAnswersToo",
                  "pier=A\n&pier_ok3=無\n&pier_good3=>bgm:nowhere\n&qst=A,B\n",
                  {{Kind::error, 3, "\"nowhere\""}}},
        StoryCase{"BgmNoneStopsTheMusic", "pier=>bgm:none\n\nHello.\n", {}},
        StoryCase{"AnUnreachableEventAfterBothEndings",
                  "pier=A\n&pier_bad=>jdg\n&goodend=>end\n&badend=>badend\n&after=Never.\n&after_img=nowhere\n",
                  {}},
        StoryCase{"TheGoodEndingNeedsAScoreTheStoryCanReach",
                  "pier=A\n&pier_bad=>jdg\n&goodend=>move:nowhere:dusk\n\n>end\n&badend=>badend\n",
                  {}},
        StoryCase{"BothEndingsAreCheckedWhenBothCanBeReached",
                  "a=A\n&a_ok=Yes\n&b=B\n&b_ok=Yes\n&c=C\n&c_ok=Yes\n&d=D\n&d_ok=Yes\n&e=E\n&e_ok=Yes\n"
                  "&f=F\n&f_ok=Yes\n&f_good=>jdg\n&f_bad=>jdg\n&goodend=>move:nowhere:dusk\n&badend=>bgm:silence\n"
                  "&qst=Yes,No\n",
                  {{Kind::error, 16, "\"silence\""}, {Kind::error, 15, "\"nowhere\""}}},
        StoryCase{"AnEventAfterTheLastInStoryOrderIsNull",
                  "pier=>event\n&null_img=nowhere\n",
                  {{Kind::error, 2, "\"null\" shows the picture \"nowhere\""}}},
        StoryCase{
            "AJudgementThatReadsItselfLoops", "pier=>jdg\n&badend=>bgm:harbor\n\n>jdg\n", {{Kind::error, 4, "loops"}}},
        StoryCase{"AJudgementAfterAPageDoesNotLoop", "pier=>jdg\n&badend=Again.\n\n>jdg\n", {}},
        StoryCase{"AByteOrderMarkIsNoText",
                  "\xEF\xBB\xBFpier=Hello.\n&pier_img=harbour\n",
                  {{Kind::error, 2, "\"harbour\""}}},
        StoryCase{"ALineOfBlanksPartsNoPages", "pier=A\n \nB\n", {{Kind::warning, 2, "only blanks"}}},
        StoryCase{"AnIdHoldingOk", "look_okay=Never.\n", {{Kind::warning, 1, "\"look_okay\" holds \"_ok\""}}},
        StoryCase{"AnIdHoldingGood", "a_goodbye=Never.\n", {{Kind::warning, 1, "\"a_goodbye\" holds \"_good\""}}},
        StoryCase{"AnIdHoldingBad",
                  "\npier=A\n&the_bad_news=Never.\n",
                  {{Kind::warning, 3, "\"the_bad_news\" holds \"_bad\""}}},
        StoryCase{"AnIdHoldingImg", "my_imgs=Never.\n", {{Kind::warning, 1, "\"my_imgs\" holds \"_img\""}}},
        StoryCase{"AnIdHoldingQst", "next_qstn=Never.\n", {{Kind::warning, 1, "\"next_qstn\" holds \"_qst\""}}},
        StoryCase{"ASuffixAtTheStartIsAnId", "_okay=Played.\n", {}},
        StoryCase{"BgmOfAnUndefinedTrack", "pier=A\n\n  >bgm:harbour\n", {{Kind::error, 3, "\"harbour\""}}},
        StoryCase{"BgmWithLettersBeforeTheColonIsStillBgm", "pier=>bgmx:harbor\n", {}},
        StoryCase{"BgmWithoutColonPlaysItsOwnText", "pier=>bgm\n", {{Kind::error, 1, "\">bgm\""}}},
        StoryCase{"WindowsLineEndings",
                  "pier=A\r\n\r\nB\r\n&pier_img=harbor\r\n",
                  {{Kind::warning, 1, "CR LF"}, {Kind::warning, 1, "CR LF CR LF"}}},
        StoryCase{"ACarriageReturnAloneIsNoWindowsEnding", "pier=A\rB\n\nC\n", {}},
        StoryCase{"ACrLfAtARecordsEndIsTrimmedWithIt", "pier=A\r\n&pier_img=harbor\r\n", {}},
        StoryCase{"ACrLfInATextTheGameDoesNotKeep",
                  "pier=A\r\nB\n&pier=C\n",
                  {{Kind::warning, 3, "keeps only its last text"}}},
        StoryCase{"ASecondEqualsDropsTheRest", "pier=A = B\n", {{Kind::warning, 1, "second \"=\""}}},
        StoryCase{"ABlankBeforeTheEqualsIsPartOfTheKey", "pier =A\n", {{Kind::warning, 1, "\"pier \""}}},
        StoryCase{"FourLineFeedsMakeAnEmptyPage", "pier=A\n\n\n\nB\n", {{Kind::warning, 1, "empty page"}}},
        StoryCase{"ACommandTheGameDoesNotKnow",
                  "pier=A\n\n> bgm:harbor\n\n>kazari: stop\n",
                  {{Kind::warning, 3, "\"> bgm:harbor\""}, {Kind::warning, 5, "\">kazari: stop\""}}},
        StoryCase{"AKeyGivenTwice", "pier=A\n&pier=B\n", {{Kind::warning, 2, "given again"}}}),
    casenames::ByName());

// The answers a question gets are the labels of its buttons, ":" on a
// button past the labels, and the time-out's.
struct ButtonsCase {
  const char* what;
  // How many answer buttons the game offers, copied into GameNames before the check runs.
  int buttons;
  bool checked;  // whether the reaction of the answer "D" is read
};

class StoryCheckButtonsTest : public ::testing::TestWithParam<ButtonsCase> {};

// The question lists four labels and the _ok answer is "D", the fourth; its _good reaction plays
// the undefined track "nowhere". Exactly one finding therefore means the check treated D as an
// answer some button gives. With three buttons D lies past the last button, and with none no label
// is given at all.
TEST_P(StoryCheckButtonsTest, OnlyTheAnswersOfTheButtonsAreGiven) {
  content::GameNames names = storyNames();
  names.answerButtons = GetParam().buttons;
  const auto findings =
      content::checkStory("pier=A\n&pier_ok=D\n&pier_good=>bgm:nowhere\n&qst=A,B,C,D\n", "all.dat", names);
  EXPECT_EQ(findings.size(), GetParam().checked ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, StoryCheckButtonsTest,
                         ::testing::Values(ButtonsCase{"FewerThanTheLabels", 3, false},
                                           ButtonsCase{"AsManyAsTheLabels", 4, true},
                                           ButtonsCase{"MoreThanTheLabels", 5, true}, ButtonsCase{"None", 0, false}),
                         casenames::ByWhat());

// There is no qst record and there are no buttons, yet the answer 無 still reaches its _good
// reaction, so the undefined track there is the one finding.
TEST(StoryCheckButtonsTest, ATimeOutIsAnsweredWithoutButtons) {
  content::GameNames names = storyNames();
  names.answerButtons = 0;
  EXPECT_EQ(content::checkStory("pier=A\n&pier_ok=無\n&pier_good=>bgm:nowhere\n", "all.dat", names).size(), 1u);
}

struct AnswerButtonsCase {
  const char* what;
  // The text of an information file, passed as is to answerButtons.
  std::string information;
  // nullopt where the text is not a JSON object, as in the last two cases.
  std::optional<int> buttons;
};

class AnswerButtonsTest : public ::testing::TestWithParam<AnswerButtonsCase> {};

TEST_P(AnswerButtonsTest, AreTheAnswerCountAsTheGameReadsIt) {
  EXPECT_EQ(content::answerButtons(GetParam().information), GetParam().buttons);
}

// The expected counts trace how answerButtons reads "qst_max": 4.9 is cut to 4, an absent key or a
// null falls back to 3, -2 is raised to 0, and an array or a broken text gives no count at all.
INSTANTIATE_TEST_SUITE_P(Information, AnswerButtonsTest,
                         ::testing::Values(AnswerButtonsCase{"Given", R"({"qst_max": 2})", 2},
                                           AnswerButtonsCase{"CutToAnInteger", R"({"qst_max": 4.9})", 4},
                                           AnswerButtonsCase{"AbsentGivesThree", R"({"width": 10})", 3},
                                           AnswerButtonsCase{"NullGivesThree", R"({"qst_max": null})", 3},
                                           AnswerButtonsCase{"NoneBelowZero", R"({"qst_max": -2})", 0},
                                           AnswerButtonsCase{"NoObject", "[1]", std::nullopt},
                                           AnswerButtonsCase{"NoJson", "{", std::nullopt}),
                         casenames::ByWhat());

// ">move" with one name fades to the picture "null", which a game may have.
TEST(StoryCheckNullPictureTest, MoveWithOneNameFadesToAPictureNamedNull) {
  // The same one-name move is checked twice. Without a picture "null.pdat" it reports; after
  // adding it the story is clean, so "null" is looked up like any other picture name rather than
  // treated as always missing.
  content::GameNames names = storyNames();
  EXPECT_FALSE(content::checkStory("pier=>move:harbor\n", "all.dat", names).empty());
  names.pictures.insert("null.pdat");
  EXPECT_TRUE(content::checkStory("pier=>move:harbor\n", "all.dat", names).empty());
}

struct BoardCase {
  const char* name;
  std::string text;
  std::vector<Expected> findings;
};

void PrintTo(const BoardCase& c, std::ostream* out) { *out << c.name; }

class BoardCheckTest : public ::testing::TestWithParam<BoardCase> {};

// With the two picture sets of the demo.
TEST_P(BoardCheckTest, FindsWhatTheGameCannotReadOrDiesOn) {
  const BoardCase& c = GetParam();
  content::GameNames names;
  // With two sets the options "0" and "1" exist; "2", "-1" and "7th" in the cases below fall
  // outside them.
  names.pictureSets = 2;
  const auto findings = content::checkBoard(c.text, "game/settingBord_image.dat", names);
  std::string all;
  for (const Finding& finding : findings) all += finding.text() + "\n";
  ASSERT_EQ(findings.size(), c.findings.size()) << all;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    EXPECT_EQ(findings[i].kind, c.findings[i].kind) << findings[i].text();
    EXPECT_EQ(findings[i].line, c.findings[i].line) << findings[i].text();
    EXPECT_NE(findings[i].message.find(c.findings[i].quotes), std::string::npos) << findings[i].text();
  }
}

// Only the options of the "e" setting are checked against the sets. An option's leading digits
// pick the set ("1st" picks 1 and passes, "7th" picks 7 and fails), an option without digits picks
// set 0, and other settings such as "sound" take any key. A text that is valid JSON but no object
// yields nothing, while a broken one reports the reader's own error at its line.
INSTANTIATE_TEST_SUITE_P(
    Boards, BoardCheckTest,
    ::testing::Values(
        BoardCase{"EverySetThatExists", "{\"e\": {\"0\": {\"x\": 1}, \"1\": {\"x\": 30}}}", {}},
        BoardCase{"ASetThatDoesNotExist",
                  "{\"e\": {\"0\": {\"x\": 1},\n  \"2\": {\"x\": 30}}}",
                  {{Kind::error, 2, "picture set 2, which does not exist"}}},
        BoardCase{"ANegativeSet", "{\"e\": {\"-1\": {}}}", {{Kind::error, 1, "picture set -1"}}},
        BoardCase{"AnOptionWithoutDigitsChoosesSetZero", "{\"e\": {\"dusk\": {}}}", {}},
        BoardCase{"TheDigitsAtTheStartChoose", "{\"e\": {\"1st\": {}, \"7th\": {}}}", {{Kind::error, 1, "\"7th\""}}},
        BoardCase{"OtherSettingsTakeAnyValue", "{\"sound\": {\"9\": {}}, \"textSpeed\": {\"0\": {}}}", {}},
        BoardCase{"AByteOrderMark", "\xEF\xBB\xBF{\"e\": {\"1\": {}}}", {}},
        BoardCase{"NoJson", "{\"e\": {\n\"1\" {}}}", {{Kind::error, 2, "Invalid char"}}},
        BoardCase{"NotARecordHasNoSpots", "[1, 2]", {}}),
    casenames::ByName());

TEST(FindingTest, NamesFileLineAndKind) {
  // Finding::text joins file, line, kind and message as "file:line: kind: message", the form the
  // build failure tests below search for.
  EXPECT_EQ((Finding{Kind::error, "demo/all.dat", 14, "no"}).text(), "demo/all.dat:14: error: no");
  EXPECT_EQ((Finding{Kind::warning, "a", 1, "hm"}).text(), "a:1: warning: hm");
}

struct InformationCase {
  const char* name;
  std::string text;
  std::vector<Expected> findings;
};

void PrintTo(const InformationCase& c, std::ostream* out) { *out << c.name; }

class InformationCheckTest : public ::testing::TestWithParam<InformationCase> {};

// Unlike the story and board checks, checkInformation gets no GameNames, only the text and the
// file name to report.
TEST_P(InformationCheckTest, FindsWhatTheGameCannotStartFrom) {
  const InformationCase& c = GetParam();
  const auto findings = content::checkInformation(c.text, "game/zarvo.dat");
  std::string all;
  for (const Finding& finding : findings) all += finding.text() + "\n";
  ASSERT_EQ(findings.size(), c.findings.size()) << all;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    EXPECT_EQ(findings[i].kind, c.findings[i].kind) << findings[i].text();
    EXPECT_EQ(findings[i].line, c.findings[i].line) << findings[i].text();
    EXPECT_NE(findings[i].message.find(c.findings[i].quotes), std::string::npos) << findings[i].text();
  }
}

std::string information(const std::string& more, const std::string& without = "") {
  std::string text = "{\n";
  for (const char* key : {"width", "height", "image_x", "image_y", "image_width", "image_height", "text_x", "text_y",
                          "text_width", "text_height"}) {
    // key is a C string and without a std::string, so the comparison is by content; the default ""
    // equals no key and leaves all ten in.
    if (key != without) text += std::string("  \"") + key + "\": 10,\n";
  }
  return text + more + "  \"text_size\": 20\n}\n";
}

// A null value counts as present for the key check but reads as 0 where a number is needed, hence
// "0 x 10" for a null width beside the height of 10. In TheGameReadersOwnError the reader stops at
// the "6" of 600, whose character code is 54 and whose zero-based offset in the text is 29. The
// last cases pin the bounds checked at start: 1000 answers pass and 1001 fail.
INSTANTIATE_TEST_SUITE_P(
    Information, InformationCheckTest,
    ::testing::Values(
        InformationCase{"EveryRequiredKey", information(""), {}},
        InformationCase{"ANullValueIsPresent", information("  \"text_x\": null,\n", "text_x"), {}},
        // Read as the integer 0, which is no stage size.
        InformationCase{
            "ANullWidth", information("  \"width\": null,\n", "width"), {{Kind::error, 11, "The stage size 0 x 10"}}},
        InformationCase{"WithoutHeight", information("", "height"), {{Kind::error, 1, "\"height\""}}},
        InformationCase{"WithoutTwoKeys",
                        "{\"width\": 1, \"height\": 1, \"image_x\": 1, \"image_y\": 1, "
                        "\"image_width\": 1, \"image_height\": 1, \"text_x\": 1, \"text_y\": 1}",
                        {{Kind::error, 1, "\"text_width\""}, {Kind::error, 1, "\"text_height\""}}},
        InformationCase{"NoJson", "{\n  \"width\": 800,\n  \"height\" 600\n}\n", {{Kind::error, 3, "no JSON"}}},
        InformationCase{"Empty", "", {{Kind::error, 1, "no JSON"}}},
        InformationCase{"AnArray", "[1, 2]", {{Kind::error, 1, "one JSON object"}}},
        InformationCase{"AKnownEffectType", information("  \"image_anime_type\": \"RE_FIN\",\n"), {}},
        InformationCase{"AnEffectTypeInSmallLetters",
                        information("  \"image_anime_type\": \"loop\",\n"),
                        {{Kind::error, 12, "\"loop\""}}},
        InformationCase{"ANullEffectType", information("  \"image_anime_type\": null,\n"), {{Kind::error, 12, "null"}}},
        // What the game's JSON reader takes, and the builder with it.
        InformationCase{"AFormFeedAndAVerticalTabAtTheEnds", "\f" + information("") + "\v", {}},
        InformationCase{"AVerticalTabAndAFormFeedAtTheEnds", "\v" + information("") + "\f", {}},
        InformationCase{"ARawTabInAString", information("  \"qst_type\": \"ta\tte\",\n"), {}},
        InformationCase{"ALoneSurrogateEscape", information("  \"qst_type\": \"\\ud83d\",\n"), {}},
        InformationCase{"ALatinOneByte", information("  \"qst_type\": \"caf\xE9\",\n"), {}},
        InformationCase{"AByteOrderMark", "\xEF\xBB\xBF" + information(""), {}},
        InformationCase{"TheGameReadersOwnError",
                        "{\n  \"width\": 800,\n  \"height\" 600\n}\n",
                        {{Kind::error, 3, "Invalid char 54 at position 29"}}},
        InformationCase{
            "AStageOfNoWidth", information("  \"width\": 0,\n", "width"), {{Kind::error, 11, "The stage size 0 x 10"}}},
        // The ranges the game checks as it starts.
        InformationCase{"AnAnswerCountTheGameCannotHold",
                        information("  \"qst_max\": 1001,\n"),
                        {{Kind::error, 12, "\"qst_max\""}}},
        InformationCase{"AnAnswerCountItCan", information("  \"qst_max\": 1000,\n"), {}},
        InformationCase{"APagePlaceTooLargeToComputeWith",
                        information("  \"text_x\": 2147483643,\n", "text_x"),
                        {{Kind::error, 11, "\"text_x\""}}}),
    casenames::ByName());

// fixedPictureFiles lists each picture the game asks for by name. With all of them, the four
// boards and both sounds defined, the check must be silent; the second half then removes one name
// of each kind.
TEST(FixedNamesCheckTest, EveryPictureTheGameAsksForByNameMustBeDefined) {
  content::GameNames names;
  for (const std::string& file : content::fixedPictureFiles()) names.pictures.insert(file);
  names.boards = {"settingBord.png", "settingChoice.png", "settingBord_image.png", "settingChoice_image.png"};
  names.sounds = {"goodse", "badse"};
  EXPECT_TRUE(content::checkFixedNames(names, "p.json", "s.json").empty());

  names.pictures.erase("rain.pdat");
  names.pictures.erase("title.jpg");
  names.boards.erase("settingChoice_image.png");
  names.sounds.erase("badse");
  std::vector<std::string> texts;
  for (const Finding& finding : content::checkFixedNames(names, "p.json", "s.json")) texts.push_back(finding.text());
  // The expected texts fix both order and form: title.jpg is quoted with its extension and "rain"
  // by its stem although "rain.pdat" was erased, board pictures keep ".png", and a missing "badse"
  // is only a warning, filed against the sounds file name rather than the pictures file.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "p.json:1: error: no picture \"title.jpg\", which the game shows in every picture set",
                       "p.json:1: error: no picture \"rain\", which the game shows in every picture set",
                       "p.json:1: error: no board picture \"settingChoice_image.png\", which the settings boards show",
                       "s.json:1: warning: no sound \"badse\", which the game plays after each answer"}));
}

// The fixture game of the tests reads as meant: nothing to report.
TEST(FixtureCheckTest, TheMinimalGameReadsAsMeant) {
  // The process id in the folder name keeps test processes running at the same time from writing
  // into the same temporary folder.
  const fs::path root = fs::temp_directory_path() / ("zarvo-check-" + std::to_string(::getpid()));
  content::WorkingFolder folder(root);
  content::writeMinimalGame(folder);
  content::GameNames names;
  // The names are collected from the written folder: pictures of set 0 by file name, sounds by
  // stem, and the board pictures as the .png files directly under data.
  for (const auto& item : fs::directory_iterator(root / "data/img/0"))
    names.pictures.insert(item.path().filename().string());
  for (const auto& item : fs::directory_iterator(root / "data/audio")) names.sounds.insert(item.path().stem().string());
  for (const auto& item : fs::directory_iterator(root / "data"))
    if (item.path().extension() == ".png") names.boards.insert(item.path().filename().string());
  // All three checks must be silent on the fixture: the story, the default information file and
  // the fixed names.
  EXPECT_TRUE(content::checkStory(content::defaultMinimalStory(), "all.dat", names).empty());
  EXPECT_TRUE(content::checkInformation(content::defaultInformation(), "zarvo.dat").empty());
  EXPECT_TRUE(content::checkFixedNames(names, "p", "s").empty());
  fs::remove_all(root);
}

// The builder runs the checks on a source folder before it builds anything.
class SourceCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // remove_all first clears a folder left by an earlier run with the same process id, so
    // fs::copy does not meet existing files.
    root_ = fs::temp_directory_path() / ("zarvo-source-check-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(fs::path(ZARVO_SOURCE_ROOT) / "demo", root_ / "game", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Read and written in binary mode so the CR LF and byte-order-mark tests see exactly the bytes
  // they put in, with no newline translation on Windows.
  std::string read(const std::string& name) const {
    std::ifstream file(root_ / "game" / name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(root_ / "game" / name, std::ios::binary) << text;
  }
  // The builder's failure text, or "" when it built.
  std::string build() const {
    // Only GameCheckFailed is turned into text; any other exception leaves build() and fails the
    // test with it.
    try {
      content::buildDemo(root_ / "game", root_ / "out", {});
    } catch (const content::GameCheckFailed& failure) {
      return failure.what();
    }
    return "";
  }

  fs::path root_;
};

TEST_F(SourceCheckTest, AnUndefinedEventPictureStopsTheBuildBeforeAnythingIsWritten) {
  std::string story = read("all.dat");
  // 16 is the length of "&pier_img=harbor", so the replace swaps the whole record for one naming
  // "beach".
  const auto at = story.find("&pier_img=harbor");
  ASSERT_NE(at, std::string::npos);
  story.replace(at, 16, "&pier_img=beach");
  write("all.dat", story);
  const int line = 1 + static_cast<int>(std::count(story.begin(), story.begin() + at + 1, '\n'));
  EXPECT_EQ(build(), (root_ / "game" / "all.dat").string() + ":" + std::to_string(line) +
                         ": error: the event \"pier\" shows the picture \"beach\", which no picture set defines");
  // No out/data folder shows the checks ran and failed before the builder wrote any output.
  EXPECT_FALSE(fs::exists(root_ / "out/data"));
}

TEST_F(SourceCheckTest, AMissingInformationKeyAndAnUndefinedTrackAreAllNamed) {
  std::string information = read("zarvo.dat");
  const auto at = information.find("  \"height\": 600,\n");
  ASSERT_NE(at, std::string::npos);
  // 17 is the length of the line "  \"height\": 600,\n", so the whole line goes, its line feed
  // included.
  information.erase(at, 17);
  write("zarvo.dat", information);
  std::string story = read("all.dat");
  // 11 is the length of ">bgm:harbor", so only the command is replaced.
  story.replace(story.find(">bgm:harbor"), 11, ">bgm:harbour");
  write("all.dat", story);
  // Both findings are expected in one failure text, so the builder runs every check and gathers
  // the findings before it stops.
  const std::string failure = build();
  EXPECT_NE(
      failure.find((root_ / "game" / "zarvo.dat").string() + ":1: error: the information file has no key \"height\""),
      std::string::npos)
      << failure;
  EXPECT_NE(failure.find((root_ / "game" / "all.dat").string() +
                         ":1: error: \">bgm:harbour\" plays the track \"harbour\", which no sound defines"),
            std::string::npos)
      << failure;
}

// A picture-set board of the source folder offering a set pictures.json
// does not give stops the build, naming the board.
TEST_F(SourceCheckTest, APictureSetBoardOfferingAMissingSetStopsTheBuild) {
  // The board offers set 5 while the demo defines two sets, which the expected message quotes as
  // "(2 sets)".
  write("settingBord_image.dat", "{\"e\": {\"0\": {\"x\": 10}, \"5\": {\"x\": 40}}}");
  EXPECT_EQ(build(), (root_ / "game" / "settingBord_image.dat").string() +
                         ":1: error: the option \"5\" of \"e\" chooses the picture set 5, which does not exist (2 "
                         "sets): the game ends with an error on that click");
  EXPECT_FALSE(fs::exists(root_ / "out/data"));
}

// Files saved by Notepad begin with a byte-order mark, which the game skips.
TEST_F(SourceCheckTest, TextFilesWithAByteOrderMarkBuild) {
  // Each of the four text files gets the UTF-8 byte-order mark before its own content; an empty
  // result from build() means no check failed.
  for (const char* name : {"zarvo.dat", "all.dat", "settingBord.dat", "settingBord_image.dat"})
    write(name, "\xEF\xBB\xBF" + read(name));
  EXPECT_EQ(build(), "");
}

// Saved with Windows line endings, the demo's first event is one page that
// starts with ">bgm:" and asks for a track named after all of it.
TEST_F(SourceCheckTest, WindowsLineEndingsAreWarnedAboutAndTheTrackThatRunsOnIsAnError) {
  std::string crlf;
  // Every line feed becomes CR LF, so the whole story uses Windows line endings.
  for (char c : read("all.dat")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  write("all.dat", crlf);
  const std::string story = (root_ / "game" / "all.dat").string();
  const std::string failure = build();
  // rfind(x, 0) returns 0 only when the failure text starts with x, so the error must come before
  // the warnings. The message shows the CR LF inside the track name as escaped "\r\n" and cuts the
  // rest with "...".
  EXPECT_EQ(failure.rfind(story + ":1: error: \">bgm:harbor\\r\\n...\" plays the track \"harbor\\r\\n...\", which no "
                                  "sound defines\n",
                          0),
            0u)
      << failure;
  EXPECT_NE(failure.find(story + ":1: warning: the story has Windows line endings"), std::string::npos) << failure;
  EXPECT_NE(failure.find(story + ":1: warning: \"pier\" has a page break made of CR LF CR LF"), std::string::npos)
      << failure;
}

}  // namespace
