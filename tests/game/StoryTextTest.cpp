// The story file's reading rules, which the story reader plays by and the
// content builder checks by: records with where they stand, pages, the
// commands a page asks for and the scoring of an answer.

#include <gtest/gtest.h>

#include "platform/core/String.hpp"

#include "StoryText.hpp"

namespace {

using platform::String;
using Kind = StoryText::Command::Kind;

// Records are split at "&", and each is trimmed as a whole before being split at "=". Keys and
// values are therefore not trimmed on their own, and keyAt and valueAt give positions in the full
// story: "pier" at 2, "Hello." at 7, and "pier_img" at 15, after the 14-character first record and
// its "&".
TEST(StoryTextRecords, KeepTheirOrderValuesAndPlaces) {
  const String story = u"  pier=Hello.\n&pier_img\n& = \n&x = a = b\n& \n&=\n";
  const auto records = StoryText::records(story);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].key, u"pier");
  EXPECT_EQ(records[0].value, u"Hello.");
  EXPECT_EQ(records[0].keyAt, 2u);
  EXPECT_EQ(records[0].valueAt, 7u);
  EXPECT_EQ(records[1].key, u"pier_img");
  EXPECT_EQ(records[1].value, std::nullopt);
  EXPECT_EQ(records[1].keyAt, 15u);
  // " = " trims to "=": the empty key with the empty value, skipped; so is
  // the last "=". A blank record is the empty key without a value.
  EXPECT_EQ(records[2].key, u"x ");
  EXPECT_EQ(records[2].value, u" a ");
  // "x = a = b" splits into three pieces; the third, " b", is dropped and counted.
  EXPECT_EQ(records[2].droppedPieces, 1u);
  EXPECT_EQ(story.substr(records[2].valueAt, 3), u" a ");
  EXPECT_EQ(records[3].key, u"");
  EXPECT_EQ(records[3].value, std::nullopt);
}

struct OrderCase {
  const char* name;
  String key;
  bool inOrder;
};

class StoryTextOrder : public ::testing::TestWithParam<OrderCase> {};

// Mark matching is case-sensitive, as "a_OK" shows, and a mark at position 0 does not count, as
// "_okay" shows; a key that is exactly "qst" is still left out.
TEST_P(StoryTextOrder, KeysHoldingAMarkAfterTheirFirstCharacterAreNoEvents) {
  EXPECT_EQ(StoryText::inStoryOrder(GetParam().key), GetParam().inOrder);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StoryTextOrder,
    ::testing::Values(OrderCase{"AnEvent", u"pier", true}, OrderCase{"TheLabels", u"qst", false},
                      OrderCase{"APicture", u"pier_img", false}, OrderCase{"ATier", u"pier_ok2", false},
                      OrderCase{"OkInsideAWord", u"look_okay", false},
                      OrderCase{"GoodInsideAWord", u"a_goodbye", false},
                      OrderCase{"BadInTheMiddle", u"the_bad_news", false},
                      OrderCase{"QstInsideAWord", u"a_qstn", false}, OrderCase{"AMarkAtTheStart", u"_okay", true},
                      OrderCase{"AMarkInCapitals", u"a_OK", true}, OrderCase{"TheEndings", u"goodend", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct PagesCase {
  const char* name;
  String text;
  std::vector<String> pages;
  std::vector<std::size_t> at;
};

class StoryTextPages : public ::testing::TestWithParam<PagesCase> {};

// Only two bare line feeds split pages, and the split takes exactly two. Three therefore leave
// "\nB" at 3, and four leave an empty page between. Pages lose their surrounding spaces, with at
// on the first kept character: " A\n\nB " gives "A" at 1 and "B" at 4.
TEST_P(StoryTextPages, PartAtTwoLineFeedsAlone) {
  const auto pages = StoryText::pages(GetParam().text);
  std::vector<String> texts;
  std::vector<std::size_t> at;
  for (const auto& page : pages) texts.push_back(page.text), at.push_back(page.at);
  EXPECT_EQ(texts, GetParam().pages);
  EXPECT_EQ(at, GetParam().at);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StoryTextPages,
    ::testing::Values(PagesCase{"OnePage", u"Hello.", {u"Hello."}, {0}},
                      PagesCase{"ABlankLine", u" A\n\nB ", {u"A", u"B"}, {1, 4}},
                      PagesCase{"ALineBreakInsideAPage", u"A\nB", {u"A\nB"}, {0}},
                      PagesCase{"ABlankLineHoldingASpaceIsNoBreak", u"A\n \nB", {u"A\n \nB"}, {0}},
                      PagesCase{"WindowsLineEndingsAreNoBreak", u"A\r\n\r\nB", {u"A\r\n\r\nB"}, {0}},
                      PagesCase{"ThreeLineFeedsBreakOnce", u"A\n\n\nB", {u"A", u"\nB"}, {0, 3}},
                      PagesCase{"FourLineFeedsMakeAnEmptyPage", u"A\n\n\n\nB", {u"A", u"", u"B"}, {0, 3, 5}},
                      PagesCase{"NoTextIsOneEmptyPage", u"", {u""}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoryTextPages, AnAbsentTextIsOneEmptyPageAndAReactionEndsInEvent) {
  ASSERT_EQ(StoryText::pages(std::nullopt).size(), 1u);
  EXPECT_EQ(StoryText::pages(std::nullopt)[0].text, u"");
  // A missing reaction reads as the page "null", and ">event" is always added after it.
  const auto reaction = StoryText::reactionPages(std::nullopt);
  ASSERT_EQ(reaction.size(), 2u);
  EXPECT_EQ(reaction[0].text, u"null");
  EXPECT_EQ(reaction[1].text, u">event");
}

struct CommandCase {
  const char* name;
  String page;
  Kind kind;
  String track, from, to;
};

class StoryTextCommand : public ::testing::TestWithParam<CommandCase> {};

// A prefix picks bgm, so ">bgmx:a:b" is a bgm whose track is everything after the first colon.
// ">event" must match exactly, and a missing move target reads "null". Without a colon, the whole
// page becomes the track or the source.
TEST_P(StoryTextCommand, IsTestedInTheReadersOrder) {
  const CommandCase& c = GetParam();
  const StoryText::Command command = StoryText::command(c.page);
  EXPECT_EQ(command.kind, c.kind);
  EXPECT_EQ(command.track, c.track);
  EXPECT_EQ(command.from, c.from);
  EXPECT_EQ(command.to, c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, StoryTextCommand,
    ::testing::Values(CommandCase{"Text", u"Hello.", Kind::text, u"", u"", u""},
                      CommandCase{"Empty", u"", Kind::text, u"", u"", u""},
                      CommandCase{"Bgm", u">bgm:waves", Kind::bgm, u"waves", u"", u""},
                      CommandCase{"BgmNone", u">bgm:none", Kind::bgm, u"none", u"", u""},
                      CommandCase{"BgmWithoutColon", u">bgm", Kind::bgm, u">bgm", u"", u""},
                      CommandCase{"BgmAfterTheFirstColon", u">bgmx:a:b", Kind::bgm, u"a:b", u"", u""},
                      CommandCase{"Event", u">event", Kind::event, u"", u"", u""},
                      CommandCase{"EventWithMore", u">events", Kind::other, u"", u"", u""},
                      CommandCase{"Jdg", u">jdg", Kind::jdg, u"", u"", u""},
                      CommandCase{"KazariStop", u">kazari:stop", Kind::kazariStop, u"", u"", u""},
                      CommandCase{"KazariStart", u">kazari:start", Kind::kazariStart, u"", u"", u""},
                      CommandCase{"Move", u">move:a:b", Kind::move, u"", u"a", u"b"},
                      CommandCase{"MoveToNull", u">move:a", Kind::move, u"", u"a", u"null"},
                      CommandCase{"MoveOfThree", u">move:a:b:c", Kind::move, u"", u"a", u"b"},
                      CommandCase{"MoveWithoutColon", u">move", Kind::move, u"", u">move", u"null"},
                      CommandCase{"End", u">end", Kind::end, u"", u"", u""},
                      CommandCase{"Badend", u">badend", Kind::badend, u"", u"", u""},
                      CommandCase{"ABlankAfterTheMark", u"> event", Kind::other, u"", u"", u""}),
    [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase {
  const char* name;
  StoryText::Records records;
  String given;
  String reaction;
  int change;
};

class StoryTextAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(StoryTextAnswer, ScoresByTheTiers) {
  const AnswerCase& c = GetParam();
  const StoryText::Answer answer = StoryText::answer(c.records, u"e", c.given);
  EXPECT_EQ(answer.reaction, c.reaction);
  EXPECT_EQ(answer.change, c.change);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StoryTextAnswer,
    ::testing::Values(AnswerCase{"FirstTier", {{u"e_ok", u"Kindly Honestly"}}, u"Honestly", u"_good", 10},
                      AnswerCase{"SecondTier", {{u"e_ok", u"A"}, {u"e_ok2", u"B"}}, u"B", u"_good2", 8},
                      AnswerCase{"NoSecondTierHit", {{u"e_ok2", u"B"}, {u"e_ok3", u"C"}}, u"C", u"_bad", -1},
                      AnswerCase{"ThirdTier", {{u"e_ok3", u"C"}}, u"C", u"_good3", 5},
                      AnswerCase{"TheEmptyAnswerNeverMatches", {{u"e_ok", u"A"}}, u"", u"_bad", -1},
                      AnswerCase{"AnAbsentTierReadsNull", {{u"e_ok", std::nullopt}}, u"ull", u"_good", 10},
                      AnswerCase{"TheTimeOut", {{u"e_ok", u"無"}}, u"無", u"_good", 10}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
