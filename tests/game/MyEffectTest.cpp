// The colour effect on a virtual clock: steps read back from the target's
// colour transform, the end-of-list rules, resuming, and the end report that
// goes to Main.AnimationStop (taken by the test here).
#include "MyEffect.hpp"

#include <gtest/gtest.h>

#include "EffectTestSupport.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Sprite.hpp"

using effecttest::alphaMultiplierOf;
using effecttest::colourOf;
using platform::Bitmap;
using platform::BitmapData;
using platform::TimerEvent;

namespace {

// Fails on a size other than 8 before comparing entries; because ASSERT_EQ only leaves this
// helper, the calling test goes on to its next check. Each entry may differ by at most 1e-9, and
// the trace label names the stage that failed.
void expectColour(const std::vector<double>& actual, const ColorVector& expected, const char* where) {
  SCOPED_TRACE(where);
  ASSERT_EQ(actual.size(), 8u);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(actual[k], expected.at(k), 1e-9) << "entry " << k;
}

// Every effect here is bound to main_ from PassTest. SetUp calls listenTo(effect_) so that
// takeReports and reportsAfter count this effect's end reports. The target is a 4x4 bitmap filled
// with 0xFF336699.
class MyEffectTest : public effecttest::PassTest {
 protected:
  // True while either timer listener is still attached; the tests use it to tell an effect that
  // dropped its listeners (FIN, end) from one that keeps them (NONE, LOOP, init).
  bool listening() const {
    return effect_.myTimer.hasEventListener(TimerEvent::TIMER) ||
           effect_.myTimer.hasEventListener(TimerEvent::TIMER_COMPLETE);
  }

  std::shared_ptr<Bitmap> target_ = std::make_shared<Bitmap>(std::make_shared<BitmapData>(4, 4, true, 0xFF336699));
  void SetUp() override { listenTo(effect_); }

  MyEffect effect_{main_.get()};
};

const ColorVector A{1, 1, 1, 1, 0, 0, 0, 0};
const ColorVector B{0.5, 1, 1, 1, 100, 0, 0, 0};
const ColorVector C{0, 0, 0, 1, 0, 0, 200, 0};

}  // namespace

// With one tick per pass, the alpha multiplier after pass p is 1 - 0.1p, so pass 4 gives 0.6. The
// report comes only when the tenth tick completes.
TEST_F(MyEffectTest, FadeOutFallsATenthAPassThenEndsAndReportsInTheTenthPass) {
  // The cross-fade's settings: 10 ticks of 10 ms, identity to transparent.
  effect_.set(target_, u"fade", std::nullopt, std::nullopt, ANIMATION_REPEAT_TYPE::FIN);
  effect_.init();
  effect_.start();
  for (int pass = 1; pass <= 10; ++pass) {
    passes(1);
    EXPECT_NEAR(alphaMultiplierOf(*target_), 1 - 0.1 * pass, 1e-9) << "pass " << pass;
    EXPECT_EQ(takeReports(u"fade"), pass == 10 ? 1 : 0) << "pass " << pass;
  }
  EXPECT_FALSE(effect_.myTimer.running());
  EXPECT_FALSE(listening());
  EXPECT_EQ(effect_.myTimer.currentCount(), 10);
  // The finished effect reports nothing more, even over extra passes.
  EXPECT_EQ(reportsAfter(5, u"fade"), 0);
  EXPECT_NEAR(alphaMultiplierOf(*target_), 0, 1e-9);

  // Started again on its completed timer: one step past the last colour, and
  // a second report.
  effect_.start();
  EXPECT_EQ(reportsAfter(3, u"fade"), 1);
  EXPECT_NEAR(alphaMultiplierOf(*target_), -0.1, 1e-9);
  EXPECT_EQ(target_->alpha(), 0);
}

// The target is drawn through a parent Sprite so that its colour transform applies to the pixels.
// After 5 of 10 steps the alpha is 255 x 0.5 = 127.5. Red and blue stay near 0x33 and 0x99, within
// a rounding tolerance, because only the alpha fades.
TEST_F(MyEffectTest, TheFadeIsSeenOnThePixels) {
  auto holder = std::make_shared<platform::Sprite>();
  holder->addChild(target_);
  effect_.set(target_, u"fade", 10, 10, ANIMATION_REPEAT_TYPE::FIN);
  effect_.init();
  effect_.start();
  passes(5);
  BitmapData canvas(4, 4, true, 0x00000000);
  canvas.draw(*holder);
  const uint32_t pixel = canvas.getPixel32(1, 1);
  EXPECT_NEAR(double(pixel >> 24), 127.5, 1.0);
  EXPECT_NEAR(double((pixel >> 16) & 0xFF), 0x33, 2.0);
  EXPECT_NEAR(double(pixel & 0xFF), 0x99, 2.0);
  passes(5);
  BitmapData after(4, 4, true, 0x00000000);
  after.draw(*holder);
  EXPECT_EQ(after.getPixel32(1, 1) >> 24, 0u);
}

// With 4 ticks of 10 ms, each segment ends after 4 passes. LOOP and RE_LOOP go back to A and then
// on to B without reporting. FIN and RE_FIN stop at B, report once and drop their listeners. NONE
// and no type at all stop at B, do not report and keep their listeners.
TEST_F(MyEffectTest, WhatEachRepeatTypeDoesAfterTheLastColour) {
  struct Case {
    std::optional<ANIMATION_REPEAT_TYPE> type;
    ColorVector afterSecond, afterThird;  // the colour after segments 2 and 3
    int reports;
    bool stillListening;
  };
  const Case cases[] = {
      {ANIMATION_REPEAT_TYPE::LOOP, A, B, 0, true}, {ANIMATION_REPEAT_TYPE::RE_LOOP, A, B, 0, true},
      {ANIMATION_REPEAT_TYPE::FIN, B, B, 1, false}, {ANIMATION_REPEAT_TYPE::RE_FIN, B, B, 1, false},
      {ANIMATION_REPEAT_TYPE::NONE, B, B, 0, true}, {std::nullopt, B, B, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type ? platform::toUtf8(ANIMATION_REPEAT_TYPE_name(*c.type)) : "no type");
    auto target = std::make_shared<Bitmap>();
    // Each case gets a fresh effect and its own listenTo, so no timer count or listener carries
    // over from the case before.
    MyEffect effect(main_.get());
    listenTo(effect);
    effect.set(target, u"probe", 10, 4, c.type, A, B);
    effect.init();
    expectColour(colourOf(*target), A, "init");
    effect.start();
    int reports = reportsAfter(4, u"probe");
    expectColour(colourOf(*target), B, "segment 1");
    reports += reportsAfter(4, u"probe");
    expectColour(colourOf(*target), c.afterSecond, "segment 2");
    reports += reportsAfter(4, u"probe");
    expectColour(colourOf(*target), c.afterThird, "segment 3");
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(effect.myTimer.hasEventListener(TimerEvent::TIMER), c.stillListening);
  }
}

// A list of three colours has two segments, so FIN reports once, after 10 ticks, with C showing.
TEST_F(MyEffectTest, ThreeColoursRunInOrderAndALoopGoesBackToTheFirst) {
  auto colours = std::make_shared<ColorList>(ColorList{A, B, C});
  effect_.set_list(target_, u"three", 10, 5, ANIMATION_REPEAT_TYPE::FIN, colours);
  effect_.init();
  effect_.start();
  EXPECT_EQ(reportsAfter(5, u"three"), 0);
  expectColour(colourOf(*target_), B, "first segment");
  EXPECT_EQ(reportsAfter(4, u"three"), 0);
  EXPECT_EQ(reportsAfter(1, u"three"), 1);  // after 2 x 5 ticks
  expectColour(colourOf(*target_), C, "second segment");

  // The same effect is set again with LOOP. Fifteen passes are three segments, A to B, B to C and
  // C back to A, and five more passes reach B.
  effect_.set_list(target_, u"three", 10, 5, ANIMATION_REPEAT_TYPE::LOOP, colours);
  effect_.init();
  effect_.start();
  passes(15);
  expectColour(colourOf(*target_), A, "third segment, back to the first");
  passes(5);
  expectColour(colourOf(*target_), B, "and on through the list");
}

// Calling start a second time does not double the rate: one pass still moves the alpha by 0.1, and
// the tenth tick overall reports once.
TEST_F(MyEffectTest, StartTwiceStillStepsOncePerPass) {
  effect_.set(target_, u"fade", 10, 10, ANIMATION_REPEAT_TYPE::FIN);
  effect_.init();
  effect_.start();
  effect_.start();
  passes(1);
  EXPECT_NEAR(alphaMultiplierOf(*target_), 0.9, 1e-9);
  EXPECT_EQ(reportsAfter(9, u"fade"), 1);
}

// end after 4 ticks removes the listeners, so the next 3 passes leave the alpha at 0.6. start then
// resumes the count, and the report comes on the sixth pass, 4 + 6 = 10 ticks in all.
TEST_F(MyEffectTest, EndMidSegmentThenStartFinishesTheRemainingTicks) {
  effect_.set(target_, u"fade", 10, 10, ANIMATION_REPEAT_TYPE::FIN);
  effect_.init();
  effect_.start();
  passes(4);
  effect_.end();
  EXPECT_FALSE(listening());
  passes(3);
  EXPECT_NEAR(alphaMultiplierOf(*target_), 0.6, 1e-9);
  effect_.start();
  EXPECT_EQ(reportsAfter(5, u"fade"), 0);
  EXPECT_EQ(reportsAfter(1, u"fade"), 1);
  EXPECT_NEAR(alphaMultiplierOf(*target_), 0, 1e-9);
}

// Steps are added to the current transform rather than set absolutely. After the outside reset to
// alpha 1 with red offset 7, the five remaining steps take off 0.5, and the offset of 7 is kept.
TEST_F(MyEffectTest, StepsAddToWhateverTheTargetShowsNow) {
  effect_.set(target_, u"fade", 10, 10, ANIMATION_REPEAT_TYPE::FIN);
  effect_.init();
  effect_.start();
  passes(5);
  // Someone else makes it opaque again: the remaining five steps go on from there.
  target_->transform().setColorTransform(platform::ColorTransform(1, 1, 1, 1, 7, 0, 0, 0));
  passes(5);
  expectColour(colourOf(*target_), {1, 1, 1, 0.5, 7, 0, 0, 0}, "after an outside change");

  // init and 3 passes give 0.7. TargetClear puts back the identity, and the next step goes on from
  // there to 0.9.
  effect_.init();
  effect_.start();
  passes(3);
  effect_.TargetClear();
  expectColour(colourOf(*target_), A, "cleared");
  passes(1);
  EXPECT_NEAR(alphaMultiplierOf(*target_), 0.9, 1e-9);
}

// Only the third pass brings the first tick. The 27 passes that follow bring 9 more ticks, which
// gives 10 ticks and an alpha multiplier of 0.
TEST_F(MyEffectTest, ADelayLongerThanAPassTicksEveryThirdPass) {
  // 100 ms ticks, as the event picture's effect has by default.
  effect_.set(target_, u"slow", 100, 10, ANIMATION_REPEAT_TYPE::NONE);
  effect_.init();
  effect_.start();
  passes(2);
  EXPECT_NEAR(alphaMultiplierOf(*target_), 1, 1e-9);
  passes(1);
  EXPECT_NEAR(alphaMultiplierOf(*target_), 0.9, 1e-9);
  passes(27);
  EXPECT_NEAR(alphaMultiplierOf(*target_), 0, 1e-9);
  EXPECT_FALSE(effect_.myTimer.running());
  EXPECT_TRUE(listening());  // NONE stays with its listeners attached
}

// init during a loop restores A and stops the timer at 0 but keeps the listeners. Nothing moves
// until start, after which 4 passes again reach B.
TEST_F(MyEffectTest, InitReturnsToTheFirstColourWithTheTimerStoppedAtZero) {
  effect_.set(target_, u"loop", 10, 4, ANIMATION_REPEAT_TYPE::LOOP, A, B);
  effect_.init();
  effect_.start();
  passes(6);
  effect_.init();
  expectColour(colourOf(*target_), A, "init");
  EXPECT_FALSE(effect_.myTimer.running());
  EXPECT_EQ(effect_.myTimer.currentCount(), 0);
  EXPECT_TRUE(listening());
  passes(3);
  expectColour(colourOf(*target_), A, "nothing runs after init");
  effect_.start();
  passes(4);
  expectColour(colourOf(*target_), B, "the first segment again");
}

// After 3 ticks the alpha is 0.7. set_list stops the timer and zeroes its count but leaves that
// colour and the listeners as they are. MY_ID takes the new name.
TEST_F(MyEffectTest, SetListStopsTheTimerAndLeavesColourAndListeners) {
  effect_.set(target_, u"fade", 10, 10, ANIMATION_REPEAT_TYPE::LOOP);
  effect_.init();
  effect_.start();
  passes(3);
  effect_.set_list(target_, u"other", 10, 10, ANIMATION_REPEAT_TYPE::FIN, nullptr);
  EXPECT_FALSE(effect_.myTimer.running());
  EXPECT_EQ(effect_.myTimer.currentCount(), 0);
  EXPECT_TRUE(listening());
  EXPECT_NEAR(alphaMultiplierOf(*target_), 0.7, 1e-9);
  EXPECT_EQ(effect_.MY_ID, u"[MyEffect(other)]");
  // An absent list is identity, then transparent.
  ASSERT_TRUE(effect_.colorList);
  EXPECT_EQ(*effect_.colorList, (ColorList{ColorVector::identity(), ColorVector::transparent()}));
}

// The list is held through the same shared pointer, so replacing B with C after set_list shows C
// after the 2 ticks.
TEST_F(MyEffectTest, ListsAreHeldAsGivenNotCopied) {
  auto colours = std::make_shared<ColorList>(ColorList{A, B});
  effect_.set_list(target_, u"shared", 10, 2, ANIMATION_REPEAT_TYPE::NONE, colours);
  (*colours)[1] = C;  // changed by its maker before init
  effect_.init();
  effect_.start();
  passes(2);
  expectColour(colourOf(*target_), C, "the changed colour");
}

TEST_F(MyEffectTest, ShortListsAndTickCountsBelowOneStaySafe) {
  // A tick count of 0 would never complete and divide by zero: it counts 1.
  effect_.set(target_, u"zero", 10, 0, ANIMATION_REPEAT_TYPE::FIN);
  effect_.init();
  effect_.start();
  EXPECT_EQ(reportsAfter(1, u"zero"), 1);
  EXPECT_NEAR(alphaMultiplierOf(*target_), 0, 1e-9);

  // A single colour: the missing second one counts as zeros.
  effect_.set_list(target_, u"one", 10, 2, ANIMATION_REPEAT_TYPE::LOOP, std::make_shared<ColorList>(ColorList{A}));
  effect_.init();
  effect_.start();
  passes(2);
  expectColour(colourOf(*target_), ColorVector(), "to the missing colour");
  passes(2);
  expectColour(colourOf(*target_), A, "and back");

  // No colour at all.
  effect_.set_list(target_, u"none", 10, 2, ANIMATION_REPEAT_TYPE::LOOP, std::make_shared<ColorList>());
  effect_.init();
  effect_.start();
  passes(4);
  expectColour(colourOf(*target_), ColorVector(), "nothing to walk");
}

// An Application on a virtual clock is used here instead of the fixture, so the report goes to
// Main's own handler.
TEST(MyEffectReport, GoesToMainAnimationStopByDefault) {
  // A Main built for the test (no stage, no files); "myImage" is an id that
  // Main only traces, so nothing else of the game is needed.
  platform::Application app(std::make_unique<platform::VirtualClock>());
  Main main;
  auto target = std::make_shared<Bitmap>();
  MyEffect effect(&main);
  effect.set(target, u"myImage", 10, 3, ANIMATION_REPEAT_TYPE::FIN);
  effect.init();
  effect.start();
  // linesOf collects the trace lines written during the passes. With 3 ticks of 10 ms, nothing
  // ends in two passes and exactly one line ends on the third.
  const auto early = tracelines::linesOf([&] { app.runPasses(2); });
  EXPECT_EQ(effecttest::linesEndingWith(early, "[AnimationStop]myImage"), 0);
  const auto lines = tracelines::linesOf([&] { app.runPasses(1); });
  EXPECT_EQ(effecttest::linesEndingWith(lines, "[AnimationStop]myImage"), 1);
}
