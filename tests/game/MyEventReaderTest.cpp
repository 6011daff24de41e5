// The story reader: the page commands in the order they are tested, the
// typewriter, clicks on the stage button and the stage-button protocol.

#include "StoryFixture.hpp"

#include "platform/core/Error.hpp"
#include "tests/support/CaseNames.hpp"

using platform::String;
using storyfixture::StoryFixture;
using storyfixture::Traces;
using storyfixture::utf8;
namespace fs = std::filesystem;

namespace {

// Adds nothing to StoryFixture; it only groups the reader tests under one name.
class ReaderTest : public StoryFixture {};

// ---- start and events ------------------------------------------------------

TEST_F(ReaderTest, StartReadsTheFirstEventAndTakesTheButton) {
  // The picture "back" is added so the background can be recognised by its width of 64.
  addPicture("back", 64, 48);
  Traces traces;
  startStory(u"first=hello&second=world");
  EXPECT_TRUE(traces.has("MyEvent[start]"));
  // "imgFile=none" appears because the event has no "_img" record.
  EXPECT_TRUE(traces.has("MyEvent[ReadEvent]id=first,imgFile=none"));
  EXPECT_TRUE(traces.has("MyEvent[ReadLine]0,hello"));
  EXPECT_EQ(event->nowEventID, u"first");
  // allEventID_I counts the events read so far, and lineI the pages read from the current event.
  EXPECT_EQ(event->allEventID_I, 1);
  EXPECT_EQ(event->lineI, 1);
  EXPECT_TRUE(event->showF);
  EXPECT_TRUE(main->StageButton->visible());
  EXPECT_TRUE(buttonListens());
  // The background is the picture "back" of the current set.
  EXPECT_EQ(event->myBackImage->bitmapData()->width(), 64);
  EXPECT_FALSE(event->myImage->visible());
}

TEST_F(ReaderTest, EventPictureShownOrHidden) {
  addPicture("room", 50, 40);
  // The picture "null" is needed because "c_img" with no "=" names "null", as the later check by
  // width 30 shows.
  addPicture("null", 30, 20);
  startStory(u"a=one&a_img=room&b=two&b_img=none&c=three&c_img");
  EXPECT_TRUE(event->myImage->visible());
  EXPECT_EQ(event->myImage->myImageBitmap->bitmapData()->width(), 50);
  typeAll();
  click();  // past the last page: the question
  // "x" finds no records for a, so the reaction is "null" followed by ">event", which reads b.
  event->QuestionClick(u"x");
  typeAll();
  click();  // the reaction's ">event"
  EXPECT_EQ(event->nowEventID, u"b");
  EXPECT_FALSE(event->myImage->visible());

  event->ReadEvent(u"c");  // a picture record without "=" names "null"
  EXPECT_TRUE(event->myImage->visible());
  EXPECT_EQ(event->myImage->myImageBitmap->bitmapData()->width(), 30);
}

// A picture the story names is read from the folder of the current set; a
// name that leads out of the working folder is refused with the event that
// names it, on every system alike.
struct PictureNameCase {
  // what names the case; allowed tells whether the picture must load or the story must stop with
  // an Error.
  const char* what;
  std::string name;
  bool allowed;
  friend void PrintTo(const PictureNameCase& c, std::ostream* os) { *os << c.what; }
};

class PictureNameTest : public StoryFixture, public ::testing::WithParamInterface<PictureNameCase> {};

TEST_P(PictureNameTest, StaysInsideTheWorkingFolder) {
  const PictureNameCase& c = GetParam();
  const String name = platform::fromUtf8(c.name);
  if (c.allowed) {
    // lexically_normal resolves the dot segments, so the file lands where the name points, and
    // "../1/room" is written into data/img/1.
    const auto file = (folder / "data/img/0" / (c.name + ".pdat")).lexically_normal();
    fs::create_directories(file.parent_path());
    // A 50 by 40 PNG is saved with the ".pdat" ending that the loader reads; the width proves the
    // right file was shown.
    const platform::Bytes png = platform::BitmapData(50, 40, true, 0xFF336699).encodePng();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    startStory(u"a=one&a_img=" + name);
    EXPECT_TRUE(event->myImage->visible());
    EXPECT_EQ(event->myImage->myImageBitmap->bitmapData()->width(), 50);
    return;
  }
  try {
    startStory(u"a=one&a_img=" + name);
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    // The message names the event and the picture exactly as the story wrote it.
    EXPECT_EQ(error.text(), u"Story event \"a\": the picture \"" + name + u"\" lies outside the working folder");
  }
}

// Names resolve from data/img/0, three folders deep, so one ".." stays inside the working folder
// and four leave it. Backslashes, drive letters, rooted paths and network paths are refused on
// every system.
const PictureNameCase pictureNameCases[] = {
    {"plainName", "room", true},
    {"subfolder", "sub/room", true},
    {"dotSegments", "./sub/./room", true},
    {"anotherSetsFolder", "../1/room", true},
    {"outOfTheWorkingFolder", "../../../../room", false},
    {"deepThenOut", "sub/../../../../../room", false},
    {"backslashesOut", "..\\..\\..\\..\\room", false},
    {"absolute", "/tmp/room", false},
    {"rootedWithABackslash", "\\tmp\\room", false},
    {"drive", "C:\\room", false},
    {"driveRelative", "C:room", false},
    {"networkPath", "\\\\server\\share\\room", false},
};

INSTANTIATE_TEST_SUITE_P(Names, PictureNameTest, ::testing::ValuesIn(pictureNameCases),
                         [](const ::testing::TestParamInfo<PictureNameCase>& info) { return info.param.what; });

TEST_F(ReaderTest, CrossFadeToAPictureOutsideTheWorkingFolderIsRefused) {
  addPicture("a", 20, 20);
  // The second picture of ">move" is checked too, and the Error comes from the click that reads
  // the command.
  startStory(u"e=go\n\n>move:a:../../../../b\n\nafter");
  typeAll();
  try {
    click();
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.text(), u"Story event \"e\": the picture \"../../../../b\" lies outside the working folder");
  }
}

TEST_F(ReaderTest, RestartResetsThePositionButNotTheScore) {
  startStory(u"a=one&b=two");
  // ReadEvent without an id reads the next event in story order.
  event->ReadEvent();
  EXPECT_EQ(event->nowEventID, u"b");
  event->love = 33;
  // start goes back to the first event but keeps the score; only init clears it and hides the
  // question and the bar.
  event->start();
  EXPECT_EQ(event->nowEventID, u"a");
  EXPECT_EQ(event->allEventID_I, 1);
  EXPECT_EQ(event->love, 33);
  event->init();
  EXPECT_EQ(event->love, 0);
  EXPECT_FALSE(event->myQuest->visible());
  EXPECT_FALSE(event->myBar->visible());
}

// ---- the commands, in the order they are tested ----------------------------

TEST_F(ReaderTest, TwoBgmPagesThenTextAllInTheOneRead) {
  Traces traces;
  // Command pages that read on at once are all read in the one start; lineI reaches 3 on the text
  // page.
  startStory(u"e=>bgm:first\n\n>bgm:second\n\nsay");
  EXPECT_EQ(event->nowLine, u"say");
  EXPECT_TRUE(event->showF);
  EXPECT_EQ(event->lineI, 3);
  // The two requests must appear in page order.
  const std::size_t first = traces.text().find("|sound|BGM:data/audio/first.ogg(");
  const std::size_t second = traces.text().find("|sound|BGM:data/audio/second.ogg");
  ASSERT_NE(first, std::string::npos) << traces.text();
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
}

struct BgmCase {
  const char* what;
  String page;
  // When present, the page must play data/audio/<track>.ogg and the reader must move on to "next".
  std::optional<std::string> track;  // none: no command, waits for a click
  friend void PrintTo(const BgmCase& c, std::ostream* os) { *os << c.what; }
};

class BgmTest : public StoryFixture, public ::testing::WithParamInterface<BgmCase> {};

TEST_P(BgmTest, TrackName) {
  const BgmCase& c = GetParam();
  Traces traces;
  startStory(u"e=" + c.page + u"\n\nnext");
  // Only the branch with no command uses this flag.
  const bool asked = traces.text().find("|sound|BGM:") != std::string::npos;
  if (c.track) {
    EXPECT_EQ(event->nowLine, u"next") << c.what;
    EXPECT_TRUE(traces.text().find("|sound|BGM:data/audio/" + *c.track + ".ogg(") != std::string::npos)
        << c.what << "\n"
        << traces.text();
  } else {
    // A page that is no command is held as the current line, is not typed (showF false), and waits
    // for a click.
    EXPECT_FALSE(asked) << c.what;
    EXPECT_EQ(event->nowLine, c.page) << c.what;
    EXPECT_FALSE(event->showF) << c.what;
    EXPECT_EQ(event->lineI, 1) << c.what;
  }
}

// A command is recognised by the case-sensitive start ">bgm", and the track is everything after
// the first colon; with no colon, the whole page ">bgm" becomes the track name.
const BgmCase bgmCases[] = {
    {"the text after the first colon", u">bgm:theme", "theme"},
    {"further colons stay in the name", u">bgm:a:b", "a:b"},
    {"letters between >bgm and the colon", u">bgmusic:rain", "rain"},
    {"no colon: the whole page", u">bgm", ">bgm"},
    {"a blank after > is no command", u"> bgm:theme", std::nullopt},
    {"upper case is no command", u">BGM:theme", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Bgm, BgmTest, ::testing::ValuesIn(bgmCases), casenames::ByWhat());

TEST_F(ReaderTest, EventAsFirstPageReadsTheNextEventAtOnce) {
  // ">event" as the first page reads b at once, so "never" is never read and allEventID_I is 2.
  startStory(u"a=>event\n\nnever&b=hello&c=later");
  EXPECT_EQ(event->nowEventID, u"b");
  EXPECT_EQ(event->allEventID_I, 2);
  EXPECT_EQ(event->nowLine, u"hello");
  EXPECT_TRUE(event->showF);
}

struct JudgementCase {
  int love;
  String ending;
  friend void PrintTo(const JudgementCase& c, std::ostream* os) { *os << "love " << c.love; }
};

class JudgementTest : public StoryFixture, public ::testing::WithParamInterface<JudgementCase> {};

TEST_P(JudgementTest, ScoreChoosesTheEnding) {
  const JudgementCase& c = GetParam();
  // The endings are looked up by their ids, "goodend" and "badend", and not by their place in the
  // story.
  startStory(u"a=one\n\n>jdg&b=two&goodend=happy&badend=sad");
  event->love = c.love;
  typeAll();
  Traces traces;
  click();
  EXPECT_TRUE(traces.has("-----"));
  // The trace shows the score tested against 60; a score of 60 gives the good ending, and 59 gives
  // the bad one.
  EXPECT_TRUE(traces.has("jdg:" + std::to_string(c.love) + ">=60?"));
  EXPECT_EQ(event->nowEventID, c.ending);
  EXPECT_EQ(event->nowLine, c.ending == u"goodend" ? u"happy" : u"sad");
  // The story position moves on for the ending event as for any other.
  EXPECT_EQ(event->allEventID_I, 2);
}

INSTANTIATE_TEST_SUITE_P(Judgement, JudgementTest,
                         ::testing::Values(JudgementCase{60, u"goodend"}, JudgementCase{59, u"badend"},
                                           JudgementCase{200, u"goodend"}, JudgementCase{-100, u"badend"}),
                         [](const auto& info) { return "Love" + casenames::number(info.param.love); });

TEST_F(ReaderTest, KazariCommandsDriveTheDecorationAndWaitForAClick) {
  // The ">kazari" pages drive Main's decoration and are not typed; each of them waits for a click
  // of its own.
  startStory(u"e=rain falls\n\n>kazari:start\n\nstill\n\n>kazari:stop\n\ndone");
  typeAll();
  click();
  EXPECT_EQ(event->nowLine, u">kazari:start");
  EXPECT_TRUE(main->myKazari->myTimer.running());
  // The previous page stays in the field until the next click.
  EXPECT_EQ(shown(), u"rain falls");
  EXPECT_FALSE(event->showF);
  click();
  EXPECT_EQ(event->nowLine, u"still");
  typeAll();
  click();
  EXPECT_EQ(event->nowLine, u">kazari:stop");
  EXPECT_TRUE(main->myKazari->stopF);
  click();
  EXPECT_EQ(event->nowLine, u"done");
}

struct MoveCase {
  const char* what;
  String page;
  std::string front, back;
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.what; }
};

class MoveTest : public StoryFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, CrossFadeBetweenTheNamedPictures) {
  const MoveCase& c = GetParam();
  // addPicture returns false when the name cannot be a file on this system, and the case is then
  // skipped.
  if (!addPicture(c.front, 20, 20)) GTEST_SKIP() << "this system's file names cannot hold \"" << c.front << "\"";
  addPicture(c.back, 30, 30);
  startStory(u"e=go\n\n" + c.page + u"\n\nafter");
  typeAll();
  Traces traces;
  click();
  EXPECT_TRUE(traces.has("[MyImage][fadeout_start]data/img/0/" + c.front + ".pdat>data/img/0/" + c.back + ".pdat"))
      << c.what << "\n"
      << traces.text();
  // No click interrupts the fade.
  EXPECT_FALSE(main->StageButton->visible()) << c.what;
  EXPECT_FALSE(buttonListens()) << c.what;
  // Reading stops on the command page, the second page.
  EXPECT_EQ(event->lineI, 2);
}

// Names are split at colons, and a third name is ignored. Only the blanks at the two ends of the
// names part go: " a : b :c " gives "a " and " b ". A missing second name reads "null".
const MoveCase moveCases[] = {
    {"two names", u">move:a:b", "a", "b"},
    {"a third name is not used", u">move:a:b:c", "a", "b"},
    {"blanks stay inside, not at the two ends", u">move: a : b :c ", "a ", " b "},
    {"no second name reads null", u">move:only", "only", "null"},
    {"no colon: the whole page is the first name", u">move", ">move", "null"},
    {"letters after >move", u">moveto:x:y", "x", "y"},
};

INSTANTIATE_TEST_SUITE_P(Move, MoveTest, ::testing::ValuesIn(moveCases), casenames::ByWhat());

TEST_F(ReaderTest, CrossFadeEndGivesTheButtonBack) {
  addPicture("a", 20, 20);
  addPicture("b", 30, 30);
  startStory(u"e=before\n\n>move:a:b\n\nafter");
  typeAll();
  click();
  EXPECT_FALSE(main->StageButton->visible());
  // The button is hidden during the fade, so this click reads nothing and lineI stays at 2.
  click();  // nothing reaches the reader during the fade
  EXPECT_EQ(event->lineI, 2);
  // Main's AnimationStop for "myImage_fadeout" ends the fade and restarts.
  event->myImage->fadeout_end();
  // reStart gives the button back to the reader, and the next click reads the page after the
  // command.
  event->reStart();
  EXPECT_TRUE(main->StageButton->visible());
  EXPECT_TRUE(buttonListens());
  click();
  EXPECT_EQ(event->nowLine, u"after");
}

struct EndingCase {
  String page;
  // The trace that both ending commands are expected to leave.
  std::string sceneTrace;
  friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << platform::toUtf8(c.page); }
};

class EndingTest : public StoryFixture, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, EndingCommandsCloseTheStory) {
  const EndingCase& c = GetParam();
  startStory(u"e=last words\n\n" + c.page + u"\n\nnever");
  typeAll();
  Traces traces;
  click();
  EXPECT_FALSE(event->visible());
  EXPECT_FALSE(event->myImage->visible());
  EXPECT_FALSE(event->showF);
  EXPECT_FALSE(event->myTimer.running());
  EXPECT_FALSE(main->StageButton->visible());
  EXPECT_FALSE(buttonListens());
  // The reader stops on the command page, so the page "never" is never read.
  EXPECT_EQ(event->lineI, 1);  // reading stops on the command
  EXPECT_TRUE(traces.has(c.sceneTrace)) << traces.text();
  // Either ending command hands the stage over to the ending.
  EXPECT_EQ(main->stageF, STAGE_F::ENDING);
}

INSTANTIATE_TEST_SUITE_P(Ending, EndingTest,
                         ::testing::Values(EndingCase{u">end", "[SecneEnding]"},
                                           EndingCase{u">badend", "[SecneEnding]"}),
                         [](const auto& info) { return casenames::fromWords(platform::toUtf8(info.param.page)); });

TEST_F(ReaderTest, EndTwiceLeavesTheSameState) {
  startStory(u"e=typing a long page");
  // Three passes leave the page partly typed, so end must stop the typewriter in the middle of a
  // page.
  passes(3);
  event->end();
  const String once = shown();
  event->end();
  EXPECT_EQ(shown(), once);
  EXPECT_FALSE(event->visible());
  EXPECT_FALSE(event->showF);
  EXPECT_FALSE(event->myTimer.running());
  EXPECT_FALSE(main->StageButton->visible());
  EXPECT_FALSE(buttonListens());
  passes(5);
  EXPECT_EQ(shown(), once);  // the typewriter stays stopped
}

TEST_F(ReaderTest, UnknownCommandsWaitForAClick) {
  // Near-misses of the known commands: a blank before or after the name, another case, extra
  // letters after ">jdg", or ">ending". Each is held trimmed, waits for a click, and leaves stageF
  // unset.
  for (const String page : {u">", u">foo", u"> kazari:stop", u">kazari: stop", u">EVENT", u">jdg2", u">ending"}) {
    startStory(u"e=" + page + u"\n\nnext");
    EXPECT_EQ(event->nowLine, platform::trim(page)) << utf8(page);
    EXPECT_EQ(event->lineI, 1) << utf8(page);
    EXPECT_FALSE(event->showF) << utf8(page);
    EXPECT_TRUE(main->StageButton->visible()) << utf8(page);
    EXPECT_EQ(main->stageF, std::nullopt) << utf8(page);
    click();
    EXPECT_EQ(event->nowLine, u"next") << utf8(page);
  }
}

TEST_F(ReaderTest, CommandPagesAreTrimmedFirst) {
  // The page is trimmed before its command is tested, so "\t>event " still reads b.
  startStory(u"a= one\n\n\t>event \n\nnever&b=two");
  typeAll();
  click();
  EXPECT_EQ(event->nowEventID, u"b");
}

// ---- reading past the end, and the empty page -------------------------------

TEST_F(ReaderTest, EventWithoutTextShowsOneEmptyPageThenTheQuestion) {
  // "a" without "=" has no text, so it gets one empty page; a click past its end starts the
  // question.
  startStory(u"a&b=more");
  EXPECT_EQ(event->allNowLine, std::vector<String>{u""});
  EXPECT_TRUE(event->showF);
  passes(1);  // an empty page stops the typewriter at its first tick
  EXPECT_FALSE(event->showF);
  EXPECT_EQ(shown(), u"");
  Traces traces;
  click();
  // The "[fin]" trace shows the page index has reached the page count (1 of 1) when the question
  // starts.
  EXPECT_TRUE(traces.has("MyEvent[ReadLine][fin]1,1"));
  EXPECT_TRUE(traces.has(" --- >  quest "));
  EXPECT_TRUE(traces.has("MyEvent[QuestionStart]"));
  EXPECT_FALSE(main->StageButton->visible());
  EXPECT_TRUE(event->myBar->visible());
  EXPECT_TRUE(event->myQuest->visible());
}

TEST_F(ReaderTest, ReadingPastTheEndOfTheStoryGivesAnAbsentEvent) {
  Traces traces;
  // ">event" on the only event reads past the story's end: the id is absent, allEventID_I is 2,
  // and the absent event has one empty page and then the question.
  startStory(u"only=>event");
  EXPECT_EQ(event->nowEventID, std::nullopt);
  EXPECT_EQ(event->allEventID_I, 2);
  EXPECT_TRUE(traces.has("MyEvent[ReadEvent]id=null,imgFile=none"));
  EXPECT_EQ(event->allNowLine, std::vector<String>{u""});
  typeAll();
  click();
  EXPECT_TRUE(event->myQuest->visible());
}

TEST_F(ReaderTest, EmptyStoryReadsAnAbsentEvent) {
  // An empty story reads an absent event at once, with its one empty page.
  startStory(u"");
  EXPECT_EQ(event->nowEventID, std::nullopt);
  EXPECT_EQ(event->allNowLine, std::vector<String>{u""});
}

TEST_F(ReaderTest, AbsentEventLooksItsRecordsUpAsNull) {
  addPicture("nullpic", 10, 10);
  // The absent event looks up its picture as "null_img".
  startStory(u"a=>event&null_img=nullpic");
  EXPECT_TRUE(event->myImage->visible());
}

TEST_F(ReaderTest, ReadEventStartReadsTheGivenText) {
  startStory(u"a=one");
  // ReadEvent_start reads the given text as the current event's pages, running commands as it
  // goes; an absent text gives one empty page.
  event->ReadEvent_start(u">bgm:x\n\nthere");
  EXPECT_EQ(event->nowLine, u"there");
  EXPECT_EQ(event->lineI, 2);
  event->ReadEvent_start(std::nullopt);
  EXPECT_EQ(event->allNowLine, std::vector<String>{u""});
}

// ---- the typewriter and clicks ----------------------------------------------

TEST_F(ReaderTest, TypewriterShowsOneMoreUnitPerTick) {
  // The first tick shows nothing and the k-th shows k - 1 units, so the fifth unit appears at the
  // sixth tick, which also stops the timer and removes its listener.
  startStory(u"e=abcde");
  EXPECT_EQ(shown(), u"");
  std::vector<String> seen;
  for (int tick = 1; tick <= 7; ++tick) {
    passes(1);
    seen.push_back(shown());
  }
  // The first tick shows nothing; the k-th shows k - 1 units; the page of
  // five is complete at the sixth tick, which stops the timer.
  EXPECT_EQ(seen, (std::vector<String>{u"", u"a", u"ab", u"abc", u"abcd", u"abcde", u"abcde"}));
  EXPECT_FALSE(event->showF);
  EXPECT_FALSE(event->myTimer.running());
  EXPECT_FALSE(event->myTimer.hasEventListener(platform::TimerEvent::TIMER));
}

TEST_F(ReaderTest, TypewriterCountsUtf16Units) {
  // "𠀋" is two code units: the typewriter shows its halves one tick apart.
  const String page = u"無𠀋";
  // Three UTF-16 units: three passes show two of them, and the fourth pass shows all three.
  ASSERT_EQ(page.size(), 3u);
  startStory(u"e=" + page);
  passes(3);
  EXPECT_EQ(shown(), page.substr(0, 2));
  passes(1);
  EXPECT_EQ(shown(), page);
  EXPECT_FALSE(event->showF);
}

TEST_F(ReaderTest, ClickWhileTypingCompletesThePageWithoutReadingOn) {
  // A click while typing shows the whole page and stops the timer but reads nothing; lineI stays
  // at 1 until the next click.
  startStory(u"e=a long first page\n\nsecond");
  passes(4);
  Traces traces;
  click();
  EXPECT_TRUE(traces.has("MyEvent[click]true"));
  EXPECT_TRUE(traces.has("--- text all show"));
  EXPECT_EQ(shown(), u"a long first page");
  EXPECT_FALSE(event->showF);
  EXPECT_FALSE(event->myTimer.running());
  EXPECT_EQ(event->lineI, 1);
  passes(3);
  EXPECT_EQ(shown(), u"a long first page");

  click();
  EXPECT_EQ(event->nowLine, u"second");
  EXPECT_TRUE(event->showF);
  // The new page starts typing from empty.
  EXPECT_EQ(shown(), u"");
}

TEST_F(ReaderTest, TextSpeedChangesThePaceOfTheRestOfThePage) {
  const String page(60, u'x');
  startStory(u"e=" + page);
  // One tick a pass, the first tick showing nothing, gives 9 letters after 10 passes.
  passes(10);
  EXPECT_EQ(shown().size(), 9u);
  // The new delay applies to the rest of the page without stopping the timer.
  event->setTimerDelay(100);  // "textSpeed" 10
  EXPECT_TRUE(event->myTimer.running());
  passes(30);
  // At 100 ms a tick comes every third pass of 1000 / 30 ms.
  EXPECT_GE(shown().size(), 18u);
  EXPECT_LE(shown().size(), 19u);
  EXPECT_TRUE(event->showF);
}

TEST_F(ReaderTest, StopHidesTheButtonAndRestartDoesNotDoubleTheListener) {
  startStory(u"e=one\n\ntwo");
  // stop takes the button away from the reader until reStart gives it back.
  event->stop();
  EXPECT_FALSE(main->StageButton->visible());
  EXPECT_FALSE(buttonListens());
  event->reStart();
  event->reStart();  // the listener is not doubled
  typeAll();
  // One click reads exactly one page; a doubled listener would read two.
  click();
  EXPECT_EQ(event->nowLine, u"two");
  EXPECT_EQ(event->lineI, 2);
  EXPECT_TRUE(event->showF);  // one click, one read: still typing
}

}  // namespace

namespace {

// Commands that read on at once run in a loop, not in ever deeper calls.
TEST_F(ReaderTest, LongRunOfEventCommandsReadsWithoutDeepening) {
  // Each event plays ">bgmx:t", a bgm command by its prefix, and then reads on with ">event".
  // Reading all 50000 events in ever deeper calls could run out of stack, so this checks that they
  // are read in a loop.
  String story;
  const int events = 50000;
  for (int i = 0; i < events; ++i) story += u"e" + platform::integerText(i) + u"=>bgmx:t\n\n>event&";
  story += u"last=here at last";
  // The traces are captured so the 150000 lines are not printed.
  Traces traces;  // three traces an event
  startStory(story);
  EXPECT_EQ(event->nowEventID, u"last");
  EXPECT_EQ(event->allEventID_I, events + 1);
  EXPECT_EQ(event->nowLine, u"here at last");
}

// An ending that judges again before showing anything would read for ever:
// it ends in an error instead.
TEST_F(ReaderTest, EndingThatJudgesAgainIsAnError) {
  // goodend plays music and then judges again, which with a score of 60 reads goodend once more
  // without showing a page; the reader detects this and throws an Error.
  startStory(u"a=one\n\n>jdg&goodend=>bgm:x\n\n>jdg&badend=sad");
  event->love = 60;
  typeAll();
  Traces traces;
  try {
    click();
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.text(), u"The story loops: event goodend is read again before any page is shown");
  }
  // The reader can read again afterwards.
  event->ReadEvent(u"badend");
  EXPECT_EQ(event->nowLine, u"sad");
}

}  // namespace

namespace {

// The typewriter's timer ticks at most once a pass (1000 / 30 ms): text
// speeds 1 to 3 (10 to 30 ms a letter) all type a letter a pass.
struct TextSpeedCase {
  // name labels the case, speed times 10 is the delay in ms, and lettersInThirtyPasses is the
  // number of letters shown after 30 passes.
  const char* name;
  int speed;
  std::size_t lettersInThirtyPasses;
};

// Prints the case's name in failure messages.
void PrintTo(const TextSpeedCase& c, std::ostream* out) { *out << c.name; }

class TextSpeedTest : public StoryFixture, public ::testing::WithParamInterface<TextSpeedCase> {};

TEST_P(TextSpeedTest, TypesAtMostALetterAPass) {
  // 90 letters are more than any speed can show in 30 passes, so the page never completes.
  startStory(u"e=" + String(90, u'x'));
  event->setTimerDelay(GetParam().speed * 10);
  passes(30);
  EXPECT_EQ(shown().size(), GetParam().lettersInThirtyPasses);
}

// Speeds 1 to 3 are at most one pass, about 33 ms, so they tick every pass and show 29 letters,
// since the first tick shows nothing. At 40 ms, 1000 / 40 = 25 ticks give 24 letters; at 60 ms, 16
// ticks give 15.
INSTANTIATE_TEST_SUITE_P(Speeds, TextSpeedTest,
                         ::testing::Values(TextSpeedCase{"One", 1, 29}, TextSpeedCase{"Two", 2, 29},
                                           TextSpeedCase{"Three", 3, 29}, TextSpeedCase{"Four", 4, 24},
                                           TextSpeedCase{"Six", 6, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
