// The story model: how the story file becomes records and the story order,
// how texts part into pages, and the scene the scenario engine builds.

#include "StoryFixture.hpp"

#include "platform/core/Error.hpp"
#include "tests/support/CaseNames.hpp"

using platform::String;
using storyfixture::Layout;
using storyfixture::StoryFixture;

namespace {

using Records = std::map<String, std::optional<String>>;

// One row of the story table: the story given to makeEvent, where nullopt means no story file at
// all, then the expected story order and the expected record map. PrintTo prints only what, so a
// failing case is named by its description.
struct StoryCase {
  const char* what;
  std::optional<String> story;
  std::vector<String> order;
  Records records;
  friend void PrintTo(const StoryCase& c, std::ostream* os) { *os << c.what; }
};

// Each StoryCase runs as its own test on a fresh StoryFixture, which supplies makeEvent and the
// event under test.
class StoryModelTest : public StoryFixture, public ::testing::WithParamInterface<StoryCase> {};

TEST_P(StoryModelTest, RecordsAndStoryOrder) {
  const StoryCase& c = GetParam();
  // Both results are compared because they differ: the order lists a key once per record, in file
  // order, while the map keeps one entry per key and also holds records the order leaves out, such
  // as qst.
  makeEvent(c.story);
  EXPECT_EQ(event->allEventID, c.order);
  EXPECT_EQ(event->allEventStr, c.records);
}

// Worked cases: "a=1&&b=2" parts into a=1, an empty piece and b=2, and the empty piece is dropped,
// giving order a, b; "a=1&b=2&a=3" gives order a, b, a but maps a to 3; "a=x=y=z" keeps only x;
// three blanks between two & give the empty id with no text, while a lone = among blanks gives
// nothing.
const StoryCase storyCases[] = {
    {"no story at all", std::nullopt, {}, {}},
    {"an empty story", u"", {}, {}},
    {"a story of blanks", u" \n\t\r\n ", {}, {}},
    {"records in file order", u"a=one&b=two", {u"a", u"b"}, {{u"a", u"one"}, {u"b", u"two"}}},
    {"the file trimmed at both ends, each record as a whole",
     u"\n a=one \n&\tb=two\n\n",
     {u"a", u"b"},
     {{u"a", u"one"}, {u"b", u"two"}}},
    {"two & in a row: an empty record, skipped", u"a=1&&b=2", {u"a", u"b"}, {{u"a", u"1"}, {u"b", u"2"}}},
    {"an & at either end", u"&a=1&", {u"a"}, {{u"a", u"1"}}},
    {"a lone = with blanks around it is skipped", u"a=1& = &b=2&=", {u"a", u"b"}, {{u"a", u"1"}, {u"b", u"2"}}},
    {"blanks only: the empty id with no text",
     u"a=1&   &b=2",
     {u"a", u"", u"b"},
     {{u"a", u"1"}, {u"", std::nullopt}, {u"b", u"2"}}},
    {"no = : the key with an absent text", u"a", {u"a"}, {{u"a", std::nullopt}}},
    {"ending with = : an empty text", u"a=", {u"a"}, {{u"a", u""}}},
    {"beginning with = : the empty id", u"=text", {u""}, {{u"", u"text"}}},
    {"from a second = on the rest is dropped", u"a=x=y=z", {u"a"}, {{u"a", u"x"}}},
    {"blanks beside = stay in key and value", u"a =x&b= y", {u"a ", u"b"}, {{u"a ", u"x"}, {u"b", u" y"}}},
    {"a key given twice stands twice, with the later text",
     u"a=1&b=2&a=3",
     {u"a", u"b", u"a"},
     {{u"a", u"3"}, {u"b", u"2"}}},
    {"qst stays out, a longer key that begins with qst enters",
     u"qst=x,y&qstion=z",
     {u"qstion"},
     {{u"qst", u"x,y"}, {u"qstion", u"z"}}},
    {"an event's own records stay out of the order",
     u"e=t&e_img=p&e_ok=a&e_ok2=b&e_ok3=c&e_good=d&e_good2=f&e_good3=g&e_bad=h&e_qst=i",
     {u"e"},
     {{u"e", u"t"},
      {u"e_img", u"p"},
      {u"e_ok", u"a"},
      {u"e_ok2", u"b"},
      {u"e_ok3", u"c"},
      {u"e_good", u"d"},
      {u"e_good2", u"f"},
      {u"e_good3", u"g"},
      {u"e_bad", u"h"},
      {u"e_qst", u"i"}}},
    {"only the first occurrence counts: at index 0 it does not exclude",
     u"_ok_ok=1&_imgx=2&_badend_good=3",
     {u"_ok_ok", u"_imgx"},
     {{u"_ok_ok", u"1"}, {u"_imgx", u"2"}, {u"_badend_good", u"3"}}},
    {"a suffix test that finds nothing earlier lets a later one exclude", u"x_good_img=1", {}, {{u"x_good_img", u"1"}}},
    {"the endings are ordinary events",
     u"e=t&goodend=g&badend=b",
     {u"e", u"goodend", u"badend"},
     {{u"e", u"t"}, {u"goodend", u"g"}, {u"badend", u"b"}}},
    {"a page break is no record break",
     u"e=one\n\ntwo&f=three",
     {u"e", u"f"},
     {{u"e", u"one\n\ntwo"}, {u"f", u"three"}}},
};

// casenames::ByWhat is passed as the name generator for the instantiated tests.
INSTANTIATE_TEST_SUITE_P(Story, StoryModelTest, ::testing::ValuesIn(storyCases), casenames::ByWhat());

// How an event's text parts into the pages being read.
struct PageCase {
  // text is the body placed after "e=", and pages is the expected content of allNowLine.
  const char* what;
  String text;
  std::vector<String> pages;
  friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.what; }
};

class PageTest : public StoryFixture, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageTest, PartsAtTwoLineFeeds) {
  const PageCase& c = GetParam();
  // Prefixing "e=" makes each text the only event. Only two adjacent line feeds part pages, so
  // "one\n\n\ntwo" gives one and \ntwo, and "one\n\n\n\ntwo" gives one, an empty page and two.
  startStory(u"e=" + c.text);
  EXPECT_EQ(event->allNowLine, c.pages) << c.what;
}

const PageCase pageCases[] = {
    {"one page", u"hello", {u"hello"}},
    {"two line feeds part two pages", u"one\n\ntwo", {u"one", u"two"}},
    {"a single line feed stays in the page", u"one\ntwo\n\nthree", {u"one\ntwo", u"three"}},
    {"CR LF CR LF parts nothing", u"one\r\n\r\ntwo", {u"one\r\n\r\ntwo"}},
    {"three line feeds leave one at the start of the next page", u"one\n\n\ntwo", {u"one", u"\ntwo"}},
    {"four line feeds leave an empty page between", u"one\n\n\n\ntwo", {u"one", u"", u"two"}},
};

INSTANTIATE_TEST_SUITE_P(Pages, PageTest, ::testing::ValuesIn(pageCases), casenames::ByWhat());

// typeAll finishes the first page and click turns to the second; allNowLine holds \ntwo for it,
// yet the shown line is two, so the leading line feed is trimmed when the page is read.
TEST_F(StoryFixture, ThreeLineFeedsLeaveALineFeedThatTheReadingTrims) {
  startStory(u"e=one\n\n\ntwo");
  typeAll();
  click();
  EXPECT_EQ(event->nowLine, u"two");
}

// The answer labels of the "qst" record: exactly the text between commas.
struct LabelCase {
  const char* what;
  // story is given whole, without a prefix, and labels lists exactly three expected texts, one per
  // answer label.
  String story;
  std::vector<String> labels;
  friend void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.what; }
};

class LabelTest : public StoryFixture, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelTest, LabelsOfThePanel) {
  const LabelCase& c = GetParam();
  makeEvent(c.story);
  // With the default layout the panel has three labels; asserting the size first keeps the loop
  // from indexing past a shorter list.
  ASSERT_EQ(event->myQuest->QstLabel.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(event->myQuest->QstLabel[i]->text(), c.labels[i]) << c.what << " " << i;
}

// Labels are kept as written, blanks included; a missing label reads ":", so "qst=yes,no" ends in
// ":" and a story without qst gives three of them.
const LabelCase labelCases[] = {
    {"three labels", u"qst=yes,no,maybe", {u"yes", u"no", u"maybe"}},
    {"a blank after a comma stays", u"qst=yes, no ,maybe", {u"yes", u" no ", u"maybe"}},
    {"fewer labels than answers: the rest read \":\"", u"qst=yes,no", {u"yes", u"no", u":"}},
    {"no qst record: every label reads \":\"", u"e=text", {u":", u":", u":"}},
};

INSTANTIATE_TEST_SUITE_P(Labels, LabelTest, ::testing::ValuesIn(labelCases), casenames::ByWhat());

// The display the constructor builds, bottom to top.
TEST_F(StoryFixture, BuildsTheSceneInItsOrder) {
  // The layout values are of different kinds: 12.5 is used as it is, the text "7" becomes 7, and
  // the null qst_y leaves the default y of 10 checked below.
  Layout layout;
  layout.kazari_x = platform::Value(12.5);
  layout.kazari_y = platform::Value("7");  // a text by its decimal reading
  layout.qst_x = platform::Value(500);
  layout.qst_y = platform::Value(nullptr);  // a null takes the default
  layout.bar_x = platform::Value(100);
  makeEvent(u"e=text", layout);

  // Four children from the bottom: the frame clip, the text field, the bar and the question panel.
  // dynamic_pointer_cast gives null unless child 0 is a MovieClip, which the ASSERT stops on.
  ASSERT_EQ(event->numChildren(), 4);
  auto frame = std::dynamic_pointer_cast<platform::MovieClip>(event->getChildAt(0));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->x(), 12.5);
  EXPECT_EQ(frame->y(), 7);
  EXPECT_EQ(event->getChildAt(1), event->myTextF);
  EXPECT_EQ(event->getChildAt(2), event->myBar);
  EXPECT_EQ(event->getChildAt(3), event->myQuest);

  // The pictures lie in the holder, above its own drawing and below the
  // frame's later children.
  auto holder = std::dynamic_pointer_cast<platform::MovieClip>(frame->getChildAt(0));
  // Child 0 of the holder is its own drawing, so the back picture at 1 lies under the front
  // picture at 2.
  ASSERT_TRUE(holder);
  ASSERT_EQ(holder->numChildren(), 3);
  EXPECT_EQ(holder->getChildAt(1), event->myBackImage);
  EXPECT_EQ(holder->getChildAt(2), event->myImage);
  EXPECT_EQ(frame->numChildren(), 2);
  for (const std::shared_ptr<platform::DisplayObject>& picture :
       {std::static_pointer_cast<platform::DisplayObject>(event->myBackImage),
        std::static_pointer_cast<platform::DisplayObject>(event->myImage)}) {
    EXPECT_EQ(picture->x(), 40);
    EXPECT_EQ(picture->y(), 30);
  }
  // The background is a blank picture of the stage's size until "start".
  ASSERT_TRUE(event->myBackImage->bitmapData());
  EXPECT_EQ(event->myBackImage->bitmapData()->width(), 800);
  EXPECT_EQ(event->myBackImage->bitmapData()->height(), 600);

  // The text field sits at (25, 405) and is 700 by 150; the bar takes bar_x 100, and the panel
  // takes qst_x 500 with y 10 from the null.
  EXPECT_EQ(event->myTextF->x(), 25);
  EXPECT_EQ(event->myTextF->y(), 405);
  EXPECT_EQ(event->myTextF->fieldWidth(), 700);
  EXPECT_EQ(event->myTextF->fieldHeight(), 150);
  EXPECT_EQ(event->myBar->x(), 100);
  EXPECT_EQ(event->myBar->y(), 20);
  EXPECT_EQ(event->myQuest->x(), 500);
  EXPECT_EQ(event->myQuest->y(), 10);

  // After construction the timer exists but is stopped, with a delay of 30 and a repeat count of
  // 0, and love and the story index allEventID_I both start at 0.
  EXPECT_TRUE(event->myQuestF);
  EXPECT_FALSE(event->myTimer.running());
  EXPECT_EQ(event->myTimer.delay(), 30);
  EXPECT_EQ(event->myTimer.repeatCount(), 0);
  EXPECT_EQ(event->love, 0);
  EXPECT_EQ(event->allEventID_I, 0);
}

TEST_F(StoryFixture, QuestionPanelTakesItsLayoutValues) {
  Layout defaults;
  // With the default layout QstMax is 3, so of the four answers a to d only three images are made.
  makeEvent(u"qst=a,b,c,d", defaults);
  EXPECT_EQ(event->myQuest->QstMax, 3);
  ASSERT_EQ(event->myQuest->QstImage.size(), 3u);
  EXPECT_EQ(event->myQuest->QstImage[1]->y(), 44);  // "tate": a column

  Layout row;
  row.qst_max = platform::Value(4.9);  // cut to an integer
  row.qst_type = u"yoko";
  row.qst_text_size = platform::Value(30);
  row.qst_text_color = 0xFF00FF00;
  makeEvent(u"qst=a,b,c,d", row);
  // 4.9 cut to 4 lets all four answers through, so label 3 reads d, and with "yoko" the second
  // image moves along x to 204 instead of down to y 44.
  EXPECT_EQ(event->myQuest->QstMax, 4);
  ASSERT_EQ(event->myQuest->QstImage.size(), 4u);
  EXPECT_EQ(event->myQuest->QstImage[1]->x(), 204);
  EXPECT_EQ(event->myQuest->QstLabel[3]->text(), u"d");
  // The answer labels are drawn in 0xFF4D4D4D whatever the colour given.
  EXPECT_EQ(event->myQuest->QstLabel[0]->getTextFormat().color, 0xFF4D4D4Du);
  // The given size, 30, is used, unlike the given colour.
  EXPECT_EQ(event->myQuest->QstLabel[0]->getTextFormat().size, 30);
}

TEST_F(StoryFixture, PageTextShowsThePlaceholderInItsOwnColour) {
  makeEvent(u"e=text");
  // Before start the field shows the placeholder text in the fixed colour at size 22.
  EXPECT_EQ(event->myTextF->text(), u"へろー");
  // Drawn in 0xFF4D4D4D although the information file asked for red.
  EXPECT_EQ(event->myTextF->getTextFormat().color, 0xFF4D4D4Du);
  EXPECT_EQ(event->myTextF->getTextFormat().size, 22);

  event->start();
  EXPECT_EQ(event->myTextF->text(), u"");  // the first text page clears it
  // typeAll types the whole page, and the fixed colour carries through the typing.
  typeAll();
  EXPECT_EQ(event->myTextF->text(), u"text");
  EXPECT_EQ(event->myTextF->getTextFormat().color, 0xFF4D4D4Du);
}

TEST_F(StoryFixture, ConstructionTraces) {
  // Traces must exist before makeEvent to catch the construction lines; at gives each line's
  // position, so the begin line must come before fin.
  storyfixture::Traces traces;
  makeEvent(u"e=text");
  EXPECT_TRUE(traces.has("MyEvent[new]"));
  EXPECT_TRUE(traces.has("MyEvent[new] fin"));
  EXPECT_LT(traces.at("MyEvent[new]"), traces.at("MyEvent[new] fin"));
}

TEST_F(StoryFixture, SceneFrameWhoseFirstChildIsNoClipIsAnInvalidCast) {
  // A GameStage library whose frame has a Sprite, not a MovieClip, as first child makes the
  // constructor's cast fail, which must surface as a platform::Error with the text "Invalid Cast".
  platform::Assets::registerLibrary(u"GameStage", std::make_shared<storyfixture::ClipLibrary>([] {
                                      auto frame = std::make_shared<platform::MovieClip>();
                                      frame->addChild(std::make_shared<platform::Sprite>());
                                      return frame;
                                    }));
  try {
    makeEvent(u"e=text");
    // Reached only when makeEvent does not throw.
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.text(), u"Invalid Cast");
  }
}

}  // namespace
