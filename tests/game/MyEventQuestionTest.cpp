// The timed question: the answer tiers and their scores, the bounds of the
// affection score, the time-out answering "無", and the reaction pages that
// lead on to the next event.

#include "StoryFixture.hpp"
#include "tests/support/CaseNames.hpp"

using platform::String;
using storyfixture::StoryFixture;
using storyfixture::Traces;
using storyfixture::utf8;

namespace {

class QuestionTest : public StoryFixture {
 protected:
  // Reads the story up to the question of its first event.
  void askFirstQuestion(const String& story) {
    startStory(story);
    // Each pass types the current page to its end and clicks, so one click reads one page; the cap
    // of 20 pages keeps a story that never reaches a question from looping without end, and the
    // assertion below then fails.
    for (int i = 0; i < 20 && !event->myQuest->visible(); ++i) {
      typeAll();
      click();
    }
    ASSERT_TRUE(event->myQuest->visible());
  }
};

// One row of the tier table: the records follow "q=ask&", the answer goes to QuestionClick, and
// the row gives the change to a score that starts at 20, the trace naming the tier that matched,
// the first reaction page and the sound-effect id.
struct TierCase {
  const char* what;
  String records;  // the records of the event "q", after its text
  String answer;
  int change;
  std::string outcome;
  String reaction;  // the first page read after the answer
  std::string se;
  friend void PrintTo(const TierCase& c, std::ostream* os) { *os << c.what; }
};

class TierTest : public QuestionTest, public ::testing::WithParamInterface<TierCase> {};

TEST_P(TierTest, AnswerScoresByTier) {
  const TierCase& c = GetParam();
  // The trailing event "next" gives the reaction's closing ">event" somewhere to go.
  askFirstQuestion(u"q=ask&" + c.records + u"&next=on");
  // Starting at 20 keeps every change, from +10 down to -1, clear of the bounds -100 and 200, so
  // the score moves by exactly the row's change.
  event->love = 20;
  Traces traces;
  event->QuestionClick(c.answer);
  EXPECT_EQ(event->love, 20 + c.change) << c.what;
  EXPECT_TRUE(traces.has(c.outcome)) << c.what << "\n" << traces.text();
  // The trace names the event whose "_ok", "_good" and "_bad" records were looked up.
  EXPECT_TRUE(traces.has("MyEvent[QuestionClick]nowEventID = q")) << c.what;
  EXPECT_EQ(event->nowLine, c.reaction) << c.what;
  EXPECT_TRUE(event->showF) << c.what;
  // The sound effect is asked for by its id (the test library has none).
  EXPECT_NE(traces.text().find("data/audio/" + c.se + ".ogg"), std::string::npos) << c.what << "\n" << traces.text();
}

const String allTiers = u"q_ok=apple&q_ok2=banana&q_ok3=cherry&q_good=G1&q_good2=G2&q_good3=G3&q_bad=B";
const String noSecond = u"q_ok=apple&q_ok3=cherry&q_good=G1&q_good2=G2&q_good3=G3&q_bad=B";

// Matching looks for the answer as a run of characters inside the record, so "ppl" hits "apple";
// tiers score +10, +8 and +5, and a miss scores -1. Trace for "cherry" with allTiers: "q_ok2"
// exists, so "q_ok3" is skipped, the answer misses, the score goes from 20 to 19, and the reaction
// is "B".
const TierCase tierCases[] = {
    {"first tier", allTiers, u"apple", 10, "-- hit [ok]", u"G1", "goodse"},
    {"a run of characters inside the text", allTiers, u"ppl", 10, "-- hit [ok]", u"G1", "goodse"},
    {"first tier wins over the others", u"q_ok=apple&q_ok2=apple&q_ok3=apple&q_good=G1&q_good2=G2", u"apple", 10,
     "-- hit [ok]", u"G1", "goodse"},
    {"second tier", allTiers, u"banana", 8, "-- hit [ok2]", u"G2", "goodse"},
    {"with a second tier the third is never tried", allTiers, u"cherry", -1, "-- [nohit]", u"B", "badse"},
    {"third tier without a second", noSecond, u"cherry", 5, "-- hit [ok3]", u"G3", "goodse"},
    {"a miss", allTiers, u"durian", -1, "-- [nohit]", u"B", "badse"},
    {"several answers in one record", u"q_ok=yes/sure/ok&q_good=G1", u"sure", 10, "-- hit [ok]", u"G1", "goodse"},
    {"no first-tier record tests \":null\"", u"q_good=G1&q_bad=B", u"ul", 10, "-- hit [ok]", u"G1", "goodse"},
    {"a first-tier record without = tests \":null\"", u"q_ok&q_good=G1", u"null", 10, "-- hit [ok]", u"G1", "goodse"},
    {"a second-tier record without = tests null and turns the third off", u"q_ok=apple&q_ok2&q_ok3=cherry&q_good2=G2",
     u"nu", 8, "-- hit [ok2]", u"G2", "goodse"},
    {"... and a third-tier answer then misses", u"q_ok=apple&q_ok2&q_ok3=cherry&q_bad=B", u"cherry", -1, "-- [nohit]",
     u"B", "badse"},
    {"the empty answer never matches", allTiers, u"", -1, "-- [nohit]", u"B", "badse"},
    {"\":\" only matches the leading colon", allTiers, u":", -1, "-- [nohit]", u"B", "badse"},
    {"\":\" never matches, even with a colon in the text", u"q_ok=a:b&q_good=G1", u":", -1, "-- [nohit]", u"null",
     "badse"},
    {"the time-out answer in a tier", u"q_ok=無&q_good=G1&q_bad=B", u"無", 10, "-- hit [ok]", u"G1", "goodse"},
    {"the time-out answer misses elsewhere", allTiers, u"無", -1, "-- [nohit]", u"B", "badse"},
    {"the time-out in the third tier behind a second one", u"q_ok=a&q_ok2=b&q_ok3=無&q_bad=B", u"無", -1, "-- [nohit]",
     u"B", "badse"},
    {"a missing reaction reads the page null", u"q_ok=apple", u"apple", 10, "-- hit [ok]", u"null", "goodse"},
    {"a reaction record without = reads null", u"q_ok=apple&q_good", u"apple", 10, "-- hit [ok]", u"null", "goodse"},
};

INSTANTIATE_TEST_SUITE_P(Tiers, TierTest, ::testing::ValuesIn(tierCases), casenames::ByWhat());

// before is the score set just ahead of the answer, and after is the score the answer must leave.
struct BoundCase {
  int before;
  String answer;
  int after;
  friend void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.before << " + " << platform::toUtf8(c.answer); }
};

class BoundTest : public QuestionTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(BoundTest, ScoreStaysBetweenMinus100And200) {
  const BoundCase& c = GetParam();
  // "right" is the first tier (+10), "half" the second (+8), and "wrong" matches neither (-1).
  askFirstQuestion(u"q=ask&q_ok=right&q_ok2=half");
  event->love = c.before;
  event->QuestionClick(c.answer);
  EXPECT_EQ(event->love, c.after);
}

// The score is clamped to -100..200: 195 + 10 gives 200, 196 + 8 = 204 gives 200, -99 - 1 gives
// -100, and -100 + 10 gives -90.
INSTANTIATE_TEST_SUITE_P(Bounds, BoundTest,
                         ::testing::Values(BoundCase{195, u"right", 200}, BoundCase{200, u"right", 200},
                                           BoundCase{196, u"half", 200}, BoundCase{190, u"right", 200},
                                           BoundCase{-100, u"wrong", -100}, BoundCase{-99, u"wrong", -100},
                                           BoundCase{-100, u"right", -90}),
                         [](const auto& info) {
                           return "From" + casenames::number(info.param.before) +
                                  casenames::fromWords(platform::toUtf8(info.param.answer));
                         });

TEST_F(QuestionTest, QuestionHidesTheButtonAndRunsTheBarAndThePanel) {
  Traces traces;
  // The question starts after the last page, so the story needs no reaction or next event here.
  askFirstQuestion(u"q=the last page&q_ok=a");
  EXPECT_TRUE(traces.has("MyEvent[QuestionStart]"));
  EXPECT_FALSE(main->StageButton->visible());
  EXPECT_FALSE(buttonListens());
  EXPECT_TRUE(event->myBar->visible());
  EXPECT_TRUE(event->myBar->myTimer.running());
  EXPECT_TRUE(event->myQuest->visible());
  // While the question is up, clicks go to the answer buttons and not to the stage button.
  EXPECT_TRUE(event->myQuest->QstButton[0]->hasEventListener(platform::MouseEvent::MOUSE_UP));
  // The last page stays in the field while the question is up.
  EXPECT_EQ(shown(), u"the last page");
}

TEST_F(QuestionTest, AnswerEndsTheQuestionAndReadsTheReactionThenTheNextEvent) {
  askFirstQuestion(u"q=ask&q_ok=yes&q_good=glad\n\nvery glad&next=on we go");
  event->QuestionClick(u"yes");
  EXPECT_FALSE(event->myBar->visible());
  EXPECT_FALSE(event->myBar->myTimer.running());
  EXPECT_FALSE(event->myQuest->visible());
  EXPECT_FALSE(event->myQuest->QstButton[0]->hasEventListener(platform::MouseEvent::MOUSE_UP));
  EXPECT_TRUE(main->StageButton->visible());
  EXPECT_TRUE(buttonListens());
  // The reaction is split into pages at each blank line, and ">event" is added as its last page so
  // that the final click reads on.
  EXPECT_EQ(event->allNowLine, (std::vector<String>{u"glad", u"very glad", u">event"}));
  EXPECT_EQ(event->nowLine, u"glad");

  typeAll();
  click();
  EXPECT_EQ(event->nowLine, u"very glad");
  typeAll();
  click();
  EXPECT_EQ(event->nowEventID, u"next");
  EXPECT_EQ(event->nowLine, u"on we go");
}

TEST_F(QuestionTest, PressingAnAnswerButtonAnswersWithItsLabel) {
  askFirstQuestion(u"qst=red,green,blue&q=ask&q_ok=green&q_good=yes&q_bad=no");
  // Button 1 carries the second label of the comma list in "qst", so "green" hits "q_ok" and the
  // score goes from 0 to 10.
  event->myQuest->QstButton[1]->dispatchEvent(platform::MouseEvent(platform::MouseEvent::MOUSE_UP));
  EXPECT_EQ(event->love, 10);
  EXPECT_EQ(event->nowLine, u"yes");
  EXPECT_FALSE(event->myQuest->visible());
}

TEST_F(QuestionTest, TimeOutAnswersMuAfterTheBarHasFilled) {
  // The time-out answers "無", and here the first tier holds it, so the time-out scores like a
  // right answer.
  askFirstQuestion(u"q=ask&q_ok=無&q_good=in time after all&next=on");
  // 100 ticks of 100 ms: three passes a tick.
  passes(290);
  EXPECT_TRUE(event->myQuest->visible());
  EXPECT_EQ(event->love, 0);
  Traces traces;
  passes(20);
  EXPECT_TRUE(traces.has("MyEvent[QuestionClick]nowEventID = q")) << traces.text();
  EXPECT_TRUE(traces.has("-- hit [ok]"));
  EXPECT_EQ(event->love, 10);
  EXPECT_FALSE(event->myBar->visible());
  // One hundredth a tick over 100 ticks leaves the bar at scale 1.0 when it reports.
  EXPECT_EQ(event->myBar->myBar->scaleX(), 1.0);
  EXPECT_FALSE(event->myQuest->visible());
  EXPECT_TRUE(main->StageButton->visible());
  EXPECT_EQ(event->nowLine, u"in time after all");
  // Nothing answers the same question twice.
  passes(400);
  EXPECT_EQ(event->love, 10);
}

TEST_F(QuestionTest, TimeOutMissesWhenNoTierHoldsMu) {
  askFirstQuestion(u"q=ask&q_ok=yes&q_bad=too late");
  // QuestionFin_inbar is what the full bar calls; "無" is in no tier here, so the score drops to -1
  // and the "_bad" page is read.
  event->QuestionFin_inbar();
  EXPECT_EQ(event->love, -1);
  EXPECT_EQ(event->nowLine, u"too late");
}

TEST_F(QuestionTest, EmptyReactionReadsTheNextEventAtOnce) {
  // An empty "_good" value gives no reaction page to show, so the reader goes straight to the next
  // event.
  askFirstQuestion(u"q=ask&q_ok=yes&q_good=&next=straight on");
  event->QuestionClick(u"yes");
  EXPECT_EQ(event->nowEventID, u"next");
  EXPECT_EQ(event->nowLine, u"straight on");
}

TEST_F(QuestionTest, MissingReactionTypesNullThenAClickReadsTheNextEvent) {
  // With no "_good" or "_bad" records, the reaction is the page "null", which is typed like any
  // text.
  askFirstQuestion(u"q=ask&next=later");
  event->QuestionClick(u"anything");
  EXPECT_EQ(event->nowLine, u"null");
  typeAll();
  EXPECT_EQ(shown(), u"null");
  click();
  EXPECT_EQ(event->nowEventID, u"next");
}

struct ReactionCommandCase {
  String page;
  // When empty, the command closes the story and no event is read.
  std::optional<String> event;  // the event read, when the command reads one
  friend void PrintTo(const ReactionCommandCase& c, std::ostream* os) { *os << platform::toUtf8(c.page); }
};

class ReactionCommandTest : public QuestionTest, public ::testing::WithParamInterface<ReactionCommandCase> {};

TEST_P(ReactionCommandTest, CommandInAReactionRunsAndItsEventPageIsNeverRead) {
  const ReactionCommandCase& c = GetParam();
  // The command is the second reaction page, and "next" is the event its trailing ">event" would
  // read.
  askFirstQuestion(u"q=ask&q_ok=yes&q_good=so\n\n" + c.page + u"&next=skipped&goodend=good&badend=bad");
  // 70 + 10 = 80 is at least 60, so ">jdg" reads "goodend".
  event->love = 70;
  event->QuestionClick(u"yes");
  typeAll();
  click();
  if (c.event) {
    EXPECT_EQ(event->nowEventID, c.event);
  } else {
    EXPECT_FALSE(event->visible());
    EXPECT_FALSE(main->StageButton->visible());
    EXPECT_EQ(event->nowEventID, u"q");
  }
  typeAll();
  click();
  // A further click never reaches "next": the command decides what comes after it, and the
  // ">event" behind it is never read.
  EXPECT_NE(event->nowEventID, u"next");
}

INSTANTIATE_TEST_SUITE_P(ReactionCommands, ReactionCommandTest,
                         ::testing::Values(ReactionCommandCase{u">jdg", u"goodend"},
                                           ReactionCommandCase{u">end", std::nullopt},
                                           ReactionCommandCase{u">badend", std::nullopt}),
                         [](const auto& info) { return casenames::fromWords(platform::toUtf8(info.param.page)); });

TEST_F(QuestionTest, QuestionOfAnAbsentEventLooksUpNullRecords) {
  // ">event" reads past the last event, so the current id is absent and the question looks up
  // records under the prefix "null".
  askFirstQuestion(u"a=>event&null_ok=zzz&null_good=found");
  EXPECT_EQ(event->nowEventID, std::nullopt);
  Traces traces;
  event->QuestionClick(u"zzz");
  EXPECT_TRUE(traces.has("MyEvent[QuestionClick]nowEventID = null"));
  EXPECT_EQ(event->love, 10);
  EXPECT_EQ(event->nowLine, u"found");
}

TEST_F(QuestionTest, ScoreCarriesOverFromEventToEvent) {
  // a and b have only "_ok" records, so each reaction is "null" followed by ">event"; the score
  // goes 0, then 10, then 20.
  askFirstQuestion(u"a=one&a_ok=x&b=two&b_ok=y&c=three");
  event->QuestionClick(u"x");
  typeAll();  // the reaction "null"
  click();    // ">event": b
  ASSERT_EQ(event->nowEventID, u"b");
  typeAll();
  click();  // b's question
  ASSERT_TRUE(event->myQuest->visible());
  event->QuestionClick(u"y");
  EXPECT_EQ(event->love, 20);
}

}  // namespace

namespace {

// The answer time: the bar grows by a hundredth a tick, whatever its tick
// count, and its completion answers "無".
struct BarCase {
  // The number of ticks given to start, after which the bar reports.
  int ticks;
  double scaleAtReport;
  friend void PrintTo(const BarCase& c, std::ostream* os) { *os << c.ticks << " ticks"; }
};

class BarTest : public QuestionTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarTest, ReportsAfterItsLastTick) {
  const BarCase& c = GetParam();
  askFirstQuestion(u"q=ask&q_bad=late");
  // Right after start the scale reads 0.1; after the first tick it reads 0.01, and it grows by a
  // hundredth each tick from then on.
  event->myBar->start(10, c.ticks);  // 10 ms: one tick a pass
  EXPECT_EQ(event->myBar->myBar->scaleX(), 0.1);
  passes(1);
  EXPECT_EQ(event->myBar->myBar->scaleX(), 0.01);
  // After ticks - 1 ticks the question is still up; the next pass makes the last tick, and its
  // report answers "無".
  passes(c.ticks - 2);
  EXPECT_TRUE(event->myQuest->visible());
  passes(1);
  EXPECT_FALSE(event->myQuest->visible());
  // The scale is not capped at 1: 50 ticks end at 0.5 and 200 ticks at 2.0.
  EXPECT_DOUBLE_EQ(event->myBar->myBar->scaleX(), c.scaleAtReport);
  EXPECT_EQ(event->love, -1);
  EXPECT_EQ(event->nowLine, u"late");
}

INSTANTIATE_TEST_SUITE_P(Bar, BarTest, ::testing::Values(BarCase{50, 0.5}, BarCase{100, 1.0}, BarCase{200, 2.0}),
                         [](const auto& info) { return "Ticks" + casenames::number(info.param.ticks); });

TEST_F(QuestionTest, BarWithoutATickLimitNeverReports) {
  askFirstQuestion(u"q=ask");
  // A tick count of 0 sets no limit; the bar keeps growing, to 3.0 after 300 ticks, and never
  // answers.
  event->myBar->start(10, 0);
  passes(300);
  EXPECT_TRUE(event->myQuest->visible());
  EXPECT_DOUBLE_EQ(event->myBar->myBar->scaleX(), 3.0);
}

TEST_F(QuestionTest, AnswerBeforeTheTimeOutStopsTheBar) {
  askFirstQuestion(u"q=ask&q_ok=yes&next=on");
  passes(30);
  // After 30 passes, about 10 ticks, an answer stops the bar, so its scale is frozen from then on.
  event->QuestionClick(u"yes");
  const double scale = event->myBar->myBar->scaleX();
  passes(400);
  EXPECT_EQ(event->myBar->myBar->scaleX(), scale);
  EXPECT_EQ(event->love, 10);
}

}  // namespace
