/*
 * Drives an Application on a virtual clock pass by pass and checks the order of a pass's steps:
 * timers, input, clips, enterFrame, queued deliveries, draw. The tests also cover when posted work
 * and newly started timers first run, and how quitting ends exec and runPasses. Pass times advance
 * by exactly one frame interval and follow frame rate changes. Two tests use the default real
 * clock and a clock that stalls.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.hpp"
#include "platform/core/PassQueue.hpp"
#include "platform/time/Timer.hpp"
#include "platform/time/VirtualClock.hpp"

using platform::Application;
namespace PassQueue = platform::PassQueue;
using platform::Timer;
using platform::TimerEvent;
using platform::VirtualClock;

namespace {

using Log = std::vector<std::string>;

class ApplicationPasses : public ::testing::Test {
 protected:
  // PassQueue is reached through free functions, so its queue outlives each test; clearing on both
  // sides keeps posted work from leaking between tests.
  void SetUp() override { PassQueue::clear(); }
  void TearDown() override { PassQueue::clear(); }

  // Every step of the pass writes its name, prefixed with the pass number.
  void recordSteps() {
    auto& hooks = app_.hooks();
    hooks.input = [this] { note("input"); };
    // Elapsed seconds are logged as whole milliseconds times 1000: one pass at 30 per second,
    // 1000/30 ms, is logged as 33333.
    hooks.clips = [this](double elapsed) { note("clips " + std::to_string(static_cast<int>(elapsed * 1000))); };
    hooks.enterFrame = [this] { note("enterFrame"); };
    hooks.draw = [this] { note("draw"); };
  }

  // During a pass the count already includes the running pass, so the first pass logs as 1.
  void note(const std::string& step) { log_.push_back(std::to_string(app_.passCount()) + " " + step); }

  // A fresh application per test, with a virtual clock starting at 0.
  Application app_{std::make_unique<VirtualClock>()};
  Log log_;
};

}  // namespace

TEST_F(ApplicationPasses, StepsRunInThePassOrder) {
  recordSteps();
  Timer timer(10, 1);
  timer.addEventListener(TimerEvent::TIMER, [this](platform::Event&) { note("timer"); });
  timer.start();
  PassQueue::post([this] { note("delivery"); });
  app_.runPass();
  // The 10 ms timer is due at the first pass time of 33.3 ms, and its tick comes before every
  // other step.
  EXPECT_EQ(log_, (Log{"1 timer", "1 input", "1 clips 33333", "1 enterFrame", "1 delivery", "1 draw"}));
}

TEST_F(ApplicationPasses, EmptyHooksDoNothing) {
  int delivered = 0;
  PassQueue::post([&] { ++delivered; });
  EXPECT_EQ(app_.runPasses(2), 2);
  EXPECT_EQ(delivered, 1);
}

TEST_F(ApplicationPasses, WorkPostedDuringAPassIsDeliveredInTheNext) {
  // Posted from every step of pass 1, even from the delivery step itself.
  auto post = [this](const std::string& from) { PassQueue::post([this, from] { note("delivery from " + from); }); };
  app_.hooks().input = [&, this] {
    if (app_.passCount() == 1) post("input");
  };
  app_.hooks().enterFrame = [&, this] {
    if (app_.passCount() == 1) post("enterFrame");
  };
  // Even work posted by a delivery waits for the next pass, so a delivery step never runs what it
  // queues itself.
  PassQueue::post([&, this] {
    note("first delivery");
    post("delivery");
  });
  app_.hooks().draw = [&, this] {
    if (app_.passCount() == 1) post("draw");
  };
  app_.runPasses(2);
  // Deliveries in pass 2 come in the order they were posted during pass 1.
  EXPECT_EQ(log_, (Log{"1 first delivery", "2 delivery from input", "2 delivery from enterFrame",
                       "2 delivery from delivery", "2 delivery from draw"}));
}

TEST_F(ApplicationPasses, TimerStartedDuringAPassFirstTicksInTheNext) {
  Timer timer(0);
  timer.addEventListener(TimerEvent::TIMER, [this](platform::Event&) { note("timer"); });
  // Started by another timer's tick, in the middle of the timer check.
  Timer starter(0, 1);
  starter.addEventListener(TimerEvent::TIMER, [&, this](platform::Event&) {
    note("starter");
    // Started inside the timer check of pass 1, so that check skips it although a delay of 0 is
    // due at once.
    timer.start();
  });
  starter.start();
  app_.runPasses(2);
  EXPECT_EQ(log_, (Log{"1 starter", "2 timer"}));
}

TEST_F(ApplicationPasses, QuitEndsExecAfterThePassWithTheExitCode) {
  recordSteps();
  app_.hooks().enterFrame = [this] {
    note("enterFrame");
    // Quitting from enterFrame still lets draw finish the pass.
    if (app_.passCount() == 3) app_.quit(7);
  };
  EXPECT_EQ(app_.exec(), 7);
  EXPECT_EQ(app_.passCount(), 3);
  EXPECT_EQ(log_.back(), "3 draw");  // the pass that quits runs to its end
  EXPECT_TRUE(app_.quitting());
  // Once quitting, no more passes run, and exec returns the same code again at once.
  EXPECT_EQ(app_.runPasses(5), 0);
  EXPECT_EQ(app_.exec(), 7);
}

TEST_F(ApplicationPasses, RunPassesStopsAtQuit) {
  app_.hooks().draw = [this] {
    if (app_.passCount() == 4) app_.quit(0);
  };
  EXPECT_EQ(app_.runPasses(10), 4);
  EXPECT_EQ(app_.exitCode(), 0);
}

TEST_F(ApplicationPasses, VirtualClockMovesExactlyOnePassAPass) {
  EXPECT_EQ(app_.frameRate(), 30);
  app_.runPasses(3);
  // Three passes at 30 per second come to 100 ms; the later steps add 900 ms, then 60 passes at 60
  // per second add 1000 ms more.
  EXPECT_EQ(app_.passTime(), 100);
  EXPECT_EQ(app_.clock().now(), 100);
  app_.runPasses(27);
  EXPECT_EQ(app_.passTime(), 1000);
  app_.setFrameRate(60);
  app_.runPasses(60);
  EXPECT_EQ(app_.passTime(), 2000);
  EXPECT_EQ(app_.passCount(), 90);
}

TEST_F(ApplicationPasses, ClipsAdvanceByTheTimeSinceThePreviousPass) {
  std::vector<double> elapsed;
  app_.hooks().clips = [&](double ms) { elapsed.push_back(ms); };
  app_.runPasses(2);
  app_.setFrameRate(10);
  // The new rate applies from the next pass: one pass at 10 per second is 100 ms.
  app_.runPasses(1);
  ASSERT_EQ(elapsed.size(), 3u);
  EXPECT_NEAR(elapsed[0], 1000.0 / 30, 1e-9);
  EXPECT_NEAR(elapsed[1], 1000.0 / 30, 1e-9);
  EXPECT_NEAR(elapsed[2], 100, 1e-9);
}

TEST_F(ApplicationPasses, FrameRateThatIsNoPositiveNumberIsIgnored) {
  // Zero, negative, NaN and infinite rates all leave the default of 30.
  for (double rate : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    app_.setFrameRate(rate);
    EXPECT_EQ(app_.frameRate(), 30);
  }
}

TEST_F(ApplicationPasses, TimersRunOnTheApplicationsClock) {
  // 30 passes a second: a 100 ms timer ticks in passes 3, 6 and 9.
  Timer timer(100, 3);
  std::vector<long long> ticks;
  timer.addEventListener(TimerEvent::TIMER, [&](platform::Event&) { ticks.push_back(app_.passCount()); });
  timer.start();
  app_.runPasses(12);
  EXPECT_EQ(ticks, (std::vector<long long>{3, 6, 9}));
}

TEST(ApplicationCurrent, IsTheLivingApplication) {
  EXPECT_EQ(Application::current(), nullptr);
  {
    Application app(std::make_unique<VirtualClock>());
    EXPECT_EQ(Application::current(), &app);
  }
  EXPECT_EQ(Application::current(), nullptr);
  Timer timer(10);
  timer.start();  // no application: the timer still starts, from the last pass time
  EXPECT_TRUE(timer.running());
}

TEST(ApplicationCurrent, DefaultsToTheRealClockAndSleepsToTheNextPass) {
  Application app;
  // At 1000 passes a second, each pass waits for 1 ms on the real clock.
  app.setFrameRate(1000);               // keep the test short: 1 ms a pass
  const double start = app.passTime();  // the schedule starts with the application
  app.runPasses(3);
  EXPECT_GE(app.passTime(), start + 3);
  EXPECT_GE(app.clock().now(), app.passTime());
}

TEST_F(ApplicationPasses, TimerStoppedByInputHasTickedInThatPassAlready) {
  Timer timer(10);
  std::vector<long long> ticks;
  timer.addEventListener(TimerEvent::TIMER, [&](platform::Event&) { ticks.push_back(app_.passCount()); });
  timer.start();
  app_.hooks().input = [&] {
    // Input comes after the timer check, so pass 2 has already ticked when the timer stops.
    if (app_.passCount() == 2) timer.stop();
  };
  app_.runPasses(4);
  EXPECT_EQ(ticks, (std::vector<long long>{1, 2}));
}

namespace {
// A virtual clock on which one wait overruns, as a real one does when the
// machine stalls.
class StallingClock : public VirtualClock {
 public:
  // Only the wait for exactly stallAt overruns, by 500 ms; every other wait behaves normally.
  void waitUntil(double time) override { VirtualClock::waitUntil(time == stallAt ? time + 500 : time); }
  double stallAt = -1;
};
}  // namespace

TEST(ApplicationSchedule, AfterAStallPassesResumeAtTheirPaceInsteadOfInABurst) {
  auto owned = std::make_unique<StallingClock>();
  StallingClock& clock = *owned;
  Application app(std::move(owned));
  // The second pass is scheduled at 2000/30 ms, the time this clock overruns.
  clock.stallAt = 2000.0 / 30;  // the second pass wakes 500 ms late
  std::vector<double> times;
  app.hooks().draw = [&] { times.push_back(app.passTime()); };
  app.runPasses(4);
  ASSERT_EQ(times.size(), 4u);
  EXPECT_NEAR(times[0], 1000.0 / 30, 1e-9);
  EXPECT_NEAR(times[1], 2000.0 / 30 + 500, 1e-9);
  // Later passes follow on from the late wake at the normal interval, instead of running back to
  // back to catch up.
  EXPECT_NEAR(times[2], times[1] + 1000.0 / 30, 1e-9);
  EXPECT_NEAR(times[3], times[1] + 2000.0 / 30, 1e-9);
}
