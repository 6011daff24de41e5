// The answer-time bar: it fills by a hundredth a tick over 100 ticks of
// 100 ms, reports the time-out once, and start and stop show and hide it.

#include "StoryFixture.hpp"
#include "tests/support/CaseNames.hpp"

using platform::String;
using storyfixture::StoryFixture;
using storyfixture::Traces;

namespace {

// A story whose question the time-out answers; the bar under test is the
// scene's own, so its report reaches the question handling.
class BarTest : public StoryFixture {
 protected:
  void SetUp() override {
    StoryFixture::SetUp();
    startStory(u"q=ask&q_ok=無&q_good=late&next=on");
    for (int i = 0; i < 20 && !event->myQuest->visible(); ++i) {
      typeAll();
      click();
    }
    ASSERT_TRUE(event->myQuest->visible());
    bar = event->myBar.get();
  }

  static std::size_t reports(const std::string& text) {
    std::size_t count = 0;
    for (auto at = text.find("[QuestionClick]"); at != std::string::npos; at = text.find("[QuestionClick]", at + 1))
      ++count;
    return count;
  }

  MyBar* bar = nullptr;
};

TEST_F(BarTest, FillsOverAHundredTicksOfAHundredMillisecondsAndReportsOnce) {
  // The question started the bar with its defaults.
  EXPECT_TRUE(bar->visible());
  EXPECT_EQ(bar->myTimer.delay(), 100);
  EXPECT_EQ(bar->myTimer.repeatCount(), 100);
  EXPECT_EQ(bar->myBar->scaleX(), 0.1);

  Traces traces;
  // Passes are a thirtieth of a second: a tick every third pass.
  int lastCount = 0;
  int passesRun = 0;
  while (bar->myTimer.currentCount() < 100 && passesRun < 400) {
    passes(1);
    ++passesRun;
    const int count = bar->myTimer.currentCount();
    if (count != lastCount) {
      ASSERT_EQ(count, lastCount + 1);
      ASSERT_DOUBLE_EQ(bar->myBar->scaleX(), count / 100.0) << "tick " << count;
      lastCount = count;
    }
    if (count < 100) {
      ASSERT_TRUE(event->myQuest->visible()) << "reported at tick " << count;
    }
  }
  EXPECT_EQ(lastCount, 100);
  EXPECT_NEAR(passesRun, 300, 1);
  passes(300);
  const std::string& text = traces.text();
  EXPECT_EQ(reports(text), 1u) << text;
  EXPECT_NE(text.find("-- hit [ok]"), std::string::npos);
  EXPECT_EQ(bar->myBar->scaleX(), 1.0);
  EXPECT_FALSE(bar->visible());
  EXPECT_FALSE(bar->myTimer.running());
  EXPECT_FALSE(bar->myTimer.hasEventListener(platform::TimerEvent::TIMER));
  EXPECT_FALSE(bar->myTimer.hasEventListener(platform::TimerEvent::TIMER_COMPLETE));
}

TEST_F(BarTest, StopBeforeTheLastTickEndsWithoutAReportAndStartRunsAfresh) {
  passes(30);
  EXPECT_EQ(bar->myTimer.currentCount(), 10);
  Traces traces;
  bar->stop();
  EXPECT_FALSE(bar->visible());
  EXPECT_FALSE(bar->myTimer.running());
  passes(400);
  EXPECT_EQ(reports(traces.text()), 0u);
  // The scale stays where it was until the next start.
  EXPECT_DOUBLE_EQ(bar->myBar->scaleX(), 0.1);
  EXPECT_EQ(bar->myTimer.currentCount(), 10);

  bar->start();
  EXPECT_TRUE(bar->visible());
  EXPECT_EQ(bar->myTimer.currentCount(), 0);
  EXPECT_EQ(bar->myBar->scaleX(), 0.1);
  passes(3);
  EXPECT_EQ(bar->myTimer.currentCount(), 1);
  EXPECT_DOUBLE_EQ(bar->myBar->scaleX(), 0.01);
}

TEST_F(BarTest, InitOnlyHides) {
  bar->init();
  EXPECT_FALSE(bar->visible());
  EXPECT_TRUE(bar->myTimer.running());
  passes(3);
  EXPECT_EQ(bar->myTimer.currentCount(), 1);
}

// The bar grows by a hundredth a tick whatever the tick count.
struct TickCase {
  int ticks;
  int passesRun;
  double scale;
  std::size_t reports;
  friend void PrintTo(const TickCase& c, std::ostream* os) { *os << c.ticks << " ticks"; }
};

class TickTest : public BarTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(TickTest, GrowsAHundredthATick) {
  const TickCase& c = GetParam();
  Traces traces;
  bar->start(10, c.ticks);  // 10 ms: one tick a pass
  passes(c.passesRun);
  EXPECT_DOUBLE_EQ(bar->myBar->scaleX(), c.scale);
  EXPECT_EQ(reports(traces.text()), c.reports);
  EXPECT_EQ(bar->visible(), c.reports == 0);
}

INSTANTIATE_TEST_SUITE_P(Ticks, TickTest,
                         ::testing::Values(TickCase{50, 60, 0.5, 1}, TickCase{200, 210, 2.0, 1},
                                           TickCase{0, 250, 2.5, 0}),
                         [](const auto& info) { return "Ticks" + casenames::number(info.param.ticks); });

// The back clip lies under the bar, both at the bar's origin.
TEST_F(StoryFixture, BarLiesOverItsBack) {
  makeEvent(u"q=ask");
  MyBar bar(event.get());
  ASSERT_EQ(bar.numChildren(), 2);
  EXPECT_EQ(bar.getChildAt(1).get(), bar.myBar.get());
  EXPECT_EQ(bar.getChildAt(0)->x(), 0);
  EXPECT_EQ(bar.getChildAt(1)->x(), 0);
  EXPECT_TRUE(bar.visible());
  EXPECT_FALSE(bar.myTimer.running());
  EXPECT_EQ(bar.myTimer.currentCount(), 0);
}

}  // namespace
