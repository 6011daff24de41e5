// The question panel: its answers laid out in a column or a row with their
// labels, the hover pulse and its timer, the press tint, and the answer
// reported on the release over a button.

#include "StoryFixture.hpp"

#include "platform/geom/ColorTransform.hpp"
#include "tests/support/CaseNames.hpp"

using platform::ColorTransform;
using platform::MouseEvent;
using platform::String;
using storyfixture::Layout;
using storyfixture::StoryFixture;
using storyfixture::Traces;
using storyfixture::utf8;

namespace {

// Answers "red" and "green" score differently, "blue" misses, so the score
// tells which label was reported.
const String story =
    u"qst=red,green,blue&q=ask&q_ok=red&q_ok2=green&q_good=R&q_good2=G&q_bad=B"
    u"&next=again&next_ok=green&next_good=G again&next_bad=B again";

ColorTransform tint(double red, double green, double blue) { return ColorTransform(1, 1, 1, 1, red, green, blue, 0); }

// Builds a colour transform that keeps every multiplier at 1 and adds the given offsets to red,
// green and blue with an alpha offset of 0, so the pulse and press values read as plain numbers,
// e.g. tint(5, 5, 0) after six ticks.
class PanelTest : public StoryFixture {
 protected:
  // Every panel test begins with the question already shown, and panel points into event->myQuest,
  // so it stays valid only while the event holds that panel.
  void SetUp() override {
    StoryFixture::SetUp();
    startStory(story);
    askQuestion();
    panel = event->myQuest.get();
  }

  // Types out the pending text and clicks up to 20 times until the panel shows; the ASSERT only
  // leaves this helper, so a test calling it goes on even if the panel never appeared.
  void askQuestion() {
    for (int i = 0; i < 20 && !event->myQuest->visible(); ++i) {
      typeAll();
      click();
    }
    ASSERT_TRUE(event->myQuest->visible());
  }

  // Sends the event straight to the answer's button, with no pointer position involved; answer
  // must be below QstButton's size or the index runs off the vector.
  void mouse(const String& type, int answer) {
    panel->QstButton[static_cast<std::size_t>(answer)]->dispatchEvent(MouseEvent(type));
  }

  platform::MovieClip& image(int answer) { return *panel->QstImage[static_cast<std::size_t>(answer)]; }

  MyQuestion* panel = nullptr;
};

// Each tick shows the value before its step: the first tick shows 0 and the sixth shows 5. After
// the pointer leaves, three passes without a hover do not advance the pulse, so the first tick on
// answer 1 shows 6.
TEST_F(PanelTest, HoverPulsesTheImageWhileTheTimerRunsAndGoesOnFromWhereItStopped) {
  EXPECT_FALSE(panel->ButtonTimer.running());
  mouse(MouseEvent::MOUSE_OVER, 0);
  EXPECT_TRUE(panel->ButtonTarF);
  EXPECT_TRUE(panel->ButtonTimer.running());
  EXPECT_EQ(panel->ButtonTar.get(), &image(0));
  // The hover itself changes no colour; each tick shows the values before its step.
  EXPECT_EQ(image(0).colorTransform(), ColorTransform());
  passes(1);
  EXPECT_EQ(image(0).colorTransform(), tint(0, 0, 0));
  passes(5);
  EXPECT_EQ(image(0).colorTransform(), tint(5, 5, 0));

  // Moving to the next answer restores the first; the pulse goes on at 6.
  mouse(MouseEvent::MOUSE_OUT, 0);
  EXPECT_FALSE(panel->ButtonTarF);
  EXPECT_FALSE(panel->ButtonTimer.running());
  EXPECT_EQ(image(0).colorTransform(), ColorTransform());
  EXPECT_EQ(image(0).scaleX(), 1);
  passes(3);
  mouse(MouseEvent::MOUSE_OVER, 1);
  EXPECT_EQ(image(1).colorTransform(), ColorTransform());
  passes(1);
  EXPECT_EQ(image(1).colorTransform(), tint(6, 6, 0));
  EXPECT_EQ(image(0).colorTransform(), ColorTransform());

  // The pulse is a triangle between 0 and 100, 200 ticks a period.
  passes(94);
  EXPECT_EQ(image(1).colorTransform(), tint(100, 100, 0));
  passes(1);
  EXPECT_EQ(image(1).colorTransform(), tint(99, 99, 0));
  passes(99);
  EXPECT_EQ(image(1).colorTransform(), tint(0, 0, 0));
  passes(1);
  EXPECT_EQ(image(1).colorTransform(), tint(1, 1, 0));
}

// A press stops the pulse, narrows the image to 0.9 of its width and tints it (0, 100, 80); the
// five passes afterwards show the stopped timer leaves that tint alone.
TEST_F(PanelTest, PressTintsAndNarrowsAndMovingOffRestoresWithoutAnAnswer) {
  mouse(MouseEvent::MOUSE_OVER, 2);
  passes(3);
  mouse(MouseEvent::MOUSE_DOWN, 2);
  EXPECT_FALSE(panel->ButtonTarF);
  EXPECT_FALSE(panel->ButtonTimer.running());
  EXPECT_EQ(image(2).scaleX(), 0.9);
  EXPECT_EQ(image(2).scaleY(), 1);
  EXPECT_EQ(image(2).colorTransform(), tint(0, 100, 80));
  passes(5);
  EXPECT_EQ(image(2).colorTransform(), tint(0, 100, 80));

  // Created after the press so that it captures only what the move off the button traces.
  Traces traces;
  mouse(MouseEvent::MOUSE_OUT, 2);
  EXPECT_EQ(image(2).scaleX(), 1);
  EXPECT_EQ(image(2).colorTransform(), ColorTransform());
  // Leaving a pressed button reports no answer, keeps the panel open and leaves love at 0.
  EXPECT_FALSE(traces.text().find("QuestionClick") != std::string::npos);
  EXPECT_TRUE(panel->visible());
  EXPECT_EQ(event->love, 0);
}

// The answer is the label of the answer under the pointer at the release,
// wherever the press began.
struct ReleaseCase {
  // pressed and released are answer indexes; love is the score expected after the release (10 for
  // "red", 8 for "green", -1 for the miss "blue"); reaction is the line expected in nowLine.
  int pressed, released;
  int love;
  String reaction;
  friend void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.pressed << " -> " << c.released; }
};

class ReleaseTest : public PanelTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseTest, ReportsTheLabelUnderTheRelease) {
  const ReleaseCase& c = GetParam();
  mouse(MouseEvent::MOUSE_OVER, c.pressed);
  passes(2);
  mouse(MouseEvent::MOUSE_DOWN, c.pressed);
  // When the indexes differ, the pointer leaves the pressed button and hovers the other before the
  // release, so the reported label must come from the released one.
  if (c.pressed != c.released) {
    mouse(MouseEvent::MOUSE_OUT, c.pressed);
    mouse(MouseEvent::MOUSE_OVER, c.released);
    passes(2);
  }
  Traces traces;
  mouse(MouseEvent::MOUSE_UP, c.released);
  EXPECT_EQ(event->love, c.love);
  EXPECT_EQ(event->nowLine, c.reaction);
  EXPECT_TRUE(traces.has("MyEvent[QuestionClick]nowEventID = q")) << traces.text();
  // The released image is back to normal, the timer stopped, the panel hidden.
  EXPECT_EQ(image(c.released).scaleX(), 1);
  EXPECT_EQ(image(c.released).colorTransform(), ColorTransform());
  // The pressed image is checked as well, since in the cross cases it was left by a move-out after
  // the press.
  EXPECT_EQ(image(c.pressed).colorTransform(), ColorTransform());
  EXPECT_FALSE(panel->ButtonTimer.running());
  EXPECT_FALSE(panel->visible());
  // After the report the release and timer listeners are gone, so a later release or tick does
  // nothing.
  EXPECT_FALSE(panel->QstButton[0]->hasEventListener(MouseEvent::MOUSE_UP));
  EXPECT_FALSE(panel->ButtonTimer.hasEventListener(platform::TimerEvent::TIMER));
}

INSTANTIATE_TEST_SUITE_P(Release, ReleaseTest,
                         ::testing::Values(ReleaseCase{0, 0, 10, u"R"}, ReleaseCase{1, 1, 8, u"G"},
                                           ReleaseCase{2, 2, -1, u"B"}, ReleaseCase{0, 1, 8, u"G"},
                                           ReleaseCase{1, 2, -1, u"B"}),
                         [](const auto& info) {
                           // Names each case from both indexes, e.g. "Pressed0Released1".
                           return "Pressed" + casenames::number(info.param.pressed) + "Released" +
                                  casenames::number(info.param.released);
                         });

// The first release scores 10 for "red". The second question "next" takes "green" as its right
// answer, so answer 1 adds another 10 for 20. Exactly two "[QuestionClick]" traces show the
// re-armed panel reports each release once.
TEST_F(PanelTest, TwoQuestionsInARowReportOnceEach) {
  Traces traces;
  mouse(MouseEvent::MOUSE_UP, 0);
  EXPECT_EQ(event->love, 10);
  askQuestion();
  EXPECT_EQ(event->nowEventID, u"next");
  // The second arming adds no second set of listeners.
  mouse(MouseEvent::MOUSE_UP, 1);
  EXPECT_EQ(event->love, 20);
  EXPECT_EQ(event->nowLine, u"G again");
  const std::string& text = traces.text();
  std::size_t reports = 0;
  for (auto at = text.find("[QuestionClick]"); at != std::string::npos; at = text.find("[QuestionClick]", at + 1))
    ++reports;
  EXPECT_EQ(reports, 2u) << text;
}

// A hover is left in place while the answer time runs out: the miss scores -1 and the panel hides.
// Timer and target stay set, yet the colour holds over seven passes until the next question's
// first pass moves it again.
TEST_F(PanelTest, TimeOutWhileHoveringKeepsTheTintAndTheNextQuestionResumesThePulse) {
  mouse(MouseEvent::MOUSE_OVER, 1);
  // The answer time runs out with the pointer on answer 1.
  for (int i = 0; i < 400 && panel->visible(); ++i) passes(1);
  ASSERT_FALSE(panel->visible());
  EXPECT_EQ(event->love, -1);
  EXPECT_TRUE(panel->ButtonTimer.running());
  EXPECT_TRUE(panel->ButtonTarF);
  const ColorTransform held = image(1).colorTransform();
  EXPECT_NE(held, ColorTransform());
  passes(7);
  EXPECT_EQ(image(1).colorTransform(), held);

  askQuestion();
  passes(1);
  EXPECT_NE(image(1).colorTransform(), held);
  mouse(MouseEvent::MOUSE_OUT, 1);
  EXPECT_FALSE(panel->ButtonTimer.running());
  EXPECT_EQ(image(1).colorTransform(), ColorTransform());
}

// The answers' layout, count and labels.
struct LayoutCase {
  // what names the case. type is the layout's qst_type, and nullopt leaves it unset. count is
  // qst_max. column is true when answers stack downward. shown lists the label each answer must
  // read.
  const char* what;
  std::optional<String> type;
  int count;
  String labels;  // the "qst" record; empty for none
  bool column;
  std::vector<String> shown;
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }
};

class LayoutTest : public StoryFixture, public ::testing::WithParamInterface<LayoutCase> {};

// Children come three per answer in the order image, label, button, named "imageN", "labelN" and
// "N". Answer positions step by 44 down a column or 204 along a row, e.g. answer 2 at (0, 88) or
// (408, 0), and each button is 200 by 40 at its image's position.
TEST_P(LayoutTest, AnswersAreLaidOutWithTheirLabels) {
  const LayoutCase& c = GetParam();
  Layout layout;
  layout.qst_type = c.type;
  layout.qst_max = platform::Value(c.count);
  // An empty labels string leaves out the "qst" record entirely, so the story is just "q=ask".
  makeEvent((c.labels.empty() ? String() : u"qst=" + c.labels + u"&") + u"q=ask", layout);
  MyQuestion& panel = *event->myQuest;

  const std::size_t answers = c.shown.size();
  ASSERT_EQ(panel.numChildren(), static_cast<int>(3 * answers)) << c.what;
  ASSERT_EQ(panel.QstButton.size(), answers);
  for (std::size_t i = 0; i < answers; ++i) {
    const String index = platform::integerText(static_cast<int>(i));
    auto image = panel.getChildAt(static_cast<int>(3 * i));
    auto label = panel.getChildAt(static_cast<int>(3 * i + 1));
    auto button = panel.getChildAt(static_cast<int>(3 * i + 2));
    EXPECT_EQ(image->name(), u"image" + index);
    EXPECT_EQ(label->name(), u"label" + index);
    EXPECT_EQ(button->name(), index);
    EXPECT_EQ(image.get(), panel.QstImage[i].get());
    const double step = static_cast<double>(i);
    EXPECT_EQ(image->x(), c.column ? 0 : 204 * step) << c.what << " answer " << i;
    EXPECT_EQ(image->y(), c.column ? 44 * step : 0) << c.what << " answer " << i;
    EXPECT_EQ(label->x(), image->x());
    EXPECT_EQ(label->y(), image->y());
    EXPECT_EQ(button->x(), image->x());
    EXPECT_EQ(button->y(), image->y());
    EXPECT_EQ(button->width(), 200);
    EXPECT_EQ(button->height(), 40);
    EXPECT_EQ(utf8(panel.QstLabel[i]->text()), utf8(c.shown[i])) << c.what << " answer " << i;
  }

  // With or without answers, start shows and stop hides.
  panel.start();
  EXPECT_TRUE(panel.visible());
  EXPECT_TRUE(panel.ButtonTimer.hasEventListener(platform::TimerEvent::TIMER));
  panel.stop();
  EXPECT_FALSE(panel.visible());
  EXPECT_FALSE(panel.ButtonTimer.hasEventListener(platform::TimerEvent::TIMER));
}

// Only an unset type or exactly "tate" stacks a column; "Tate", "yoko" and the empty word all give
// a row. A label missing from the record reads ":", and labels past the count are dropped.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(LayoutCase{"tate stacks downward", u"tate", 3, u"a,b,c", true, {u"a", u"b", u"c"}},
                      LayoutCase{"the default is tate", std::nullopt, 2, u"a,b", true, {u"a", u"b"}},
                      LayoutCase{"Tate lays out a row", u"Tate", 3, u"a,b,c", false, {u"a", u"b", u"c"}},
                      LayoutCase{"any other word lays out a row", u"yoko", 2, u"a,b", false, {u"a", u"b"}},
                      LayoutCase{"an empty word lays out a row", u"", 2, u"a,b", false, {u"a", u"b"}},
                      LayoutCase{"a missing label reads a colon", u"tate", 3, u"a,b", true, {u"a", u"b", u":"}},
                      LayoutCase{"no qst record: every label a colon", u"tate", 2, u"", true, {u":", u":"}},
                      LayoutCase{"labels beyond the count are ignored", u"tate", 1, u"a,b,c", true, {u"a"}},
                      LayoutCase{"no answers, no children", u"tate", 0, u"a", true, {}}),
    casenames::ByWhat());

// Labels passed to start replace the first labels in order and leave the rest. The release on
// answer 0 then reports "violet", which matches q_ok and scores 10 with the line "V".
TEST_F(StoryFixture, StartWithLabelsReplacesTheFirstOnesAndTheyAreReported) {
  startStory(u"qst=red,green,blue&q=ask&q_ok=violet&q_good=V&q_bad=B");
  MyQuestion& panel = *event->myQuest;
  panel.start(std::vector<String>{u"violet"});
  EXPECT_EQ(panel.QstLabel[0]->text(), u"violet");
  EXPECT_EQ(panel.QstLabel[1]->text(), u"green");
  EXPECT_EQ(panel.QstLabel[2]->text(), u"blue");
  panel.QstButton[0]->dispatchEvent(MouseEvent(MouseEvent::MOUSE_UP));
  EXPECT_EQ(event->love, 10);
  EXPECT_EQ(event->nowLine, u"V");
}

}  // namespace
