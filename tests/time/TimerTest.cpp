/*
 * Drives platform::Timer through passes on a virtual clock and checks which events each pass
 * delivers. The TimerPasses fixture installs its clock as Timer's shared clock for each test and
 * removes it afterwards. pass() moves that clock to the next pass time at 30 a second, marks the
 * pass as begun with beginPass and then runs checkTimers. Listeners added by record() log each
 * event with its pass number, an optional name and the count, and the table test compares that log
 * with each case's expected lines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/time/Timer.hpp"
#include "platform/time/VirtualClock.hpp"

using platform::Timer;
using platform::TimerEvent;
using platform::VirtualClock;

namespace {

// One pass at 30 passes a second, about 33.3 ms; used where a test runs a pass by hand.
constexpr double passLength = 1000.0 / 30;

// Runs passes the way the application does (30 a second on a virtual clock)
// and writes down every event a timer delivers as "pass event count".
class TimerPasses : public ::testing::Test {
 protected:
  void SetUp() override { Timer::setClock(&clock_); }
  void TearDown() override { Timer::setClock(nullptr); }

  void pass() {
    ++pass_;
    // Computed from the pass number rather than summed, so pass 3 lands on exactly 100 ms and a
    // 100 ms timer fires there, not a pass later.
    clock_.waitUntil(pass_ * 1000.0 / 30);
    // The pass is marked as begun before the check: a timer started after this point, even by a
    // listener during the check, waits for the next pass.
    Timer::beginPass();
    Timer::checkTimers(clock_.now());
  }

  // The listeners hold the timer by reference, so it has to outlive every event they may log.
  void record(Timer& timer, const std::string& name = "") {
    timer.addEventListener(TimerEvent::TIMER, [this, &timer, name](platform::Event&) {
      log_.push_back(std::to_string(pass_) + " " + name + "timer " + std::to_string(timer.currentCount()));
    });
    timer.addEventListener(TimerEvent::TIMER_COMPLETE, [this, &timer, name](platform::Event&) {
      log_.push_back(std::to_string(pass_) + " " + name + "timerComplete " + std::to_string(timer.currentCount()));
    });
  }

  VirtualClock clock_;
  int pass_ = 0;
  std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

// One behaviour of the timer: made with delay and repeatCount, started before
// the first pass (at time 0) unless the actions say otherwise; each action
// runs after the check of its pass (pass 0: before the first pass), as game
// code in "enterFrame" would.
struct TimerCase {
  const char* behaviour;
  double delay;
  int repeatCount;
  std::map<int, std::function<void(Timer&)>> actions;
  // The number of pass() calls; the loop in the table test also visits pass 0 for its action.
  int passes;
  Log expected;
};

void start(Timer& timer) { timer.start(); }

const std::vector<TimerCase>& timerCases() {
  // Built once on first use. Each row assumes passes at multiples of 1000/30 ms from 0, so a 100
  // ms delay first fires in pass 3, and so does 100.9 ms once it is cut to 100.
  static const std::vector<TimerCase> cases = {
      {"the first tick comes one delay after start", 100, 0, {{0, start}}, 10, {"3 timer 1", "6 timer 2", "9 timer 3"}},
      {"the delay is cut to whole milliseconds", 100.9, 0, {{0, start}}, 7, {"3 timer 1", "6 timer 2"}},
      {"start on a running timer does nothing", 100, 0, {{0, start}, {2, start}}, 4, {"3 timer 1"}},
      {"the next fire time is the previous one plus the delay",
       40,
       0,
       {{0, start}},
       8,
       // fire times 40, 80, 120, 160, 200, 240: pass 7 (233 ms) has none due
       {"2 timer 1", "3 timer 2", "4 timer 3", "5 timer 4", "6 timer 5", "8 timer 6"}},
      {"a delay shorter than a pass ticks once in every pass",
       10,
       0,
       {{0, start}},
       4,
       {"1 timer 1", "2 timer 2", "3 timer 3", "4 timer 4"}},
      {"a 30 ms delay ticks once in every pass", 30, 0, {{0, start}}, 3, {"1 timer 1", "2 timer 2", "3 timer 3"}},
      {"a timer started during a pass is first looked at in the next",
       0,
       0,
       {{2, start}},
       4,
       {"3 timer 1", "4 timer 2"}},
      {"stop keeps the count and delivers nothing",
       10,
       0,
       {{0, start}, {2, [](Timer& t) { t.stop(); }}, {4, start}},
       5,
       {"1 timer 1", "2 timer 2", "5 timer 3"}},
      {"reset stops, sets the count to 0 and delivers nothing",
       10,
       0,
       {{0, start}, {2, [](Timer& t) { t.reset(); }}, {4, start}},
       5,
       {"1 timer 1", "2 timer 2", "5 timer 1"}},
      {"the tick that reaches the repeat count delivers timer, then timerComplete",
       10,
       3,
       {{0, start}},
       5,
       {"1 timer 1", "2 timer 2", "3 timer 3", "3 timerComplete 3"}},
      {"a completed timer started again ticks once more and completes again",
       10,
       2,
       {{0, start}, {4, start}},
       7,
       {"1 timer 1", "2 timer 2", "2 timerComplete 2", "5 timer 3", "5 timerComplete 3"}},
      {"setting delay on a running timer restarts its wait and keeps the count",
       100,
       0,
       // at 66.7 ms the new wait of 50 ms ends at 116.7 ms: pass 4, then pass 5
       {{0, start}, {2, [](Timer& t) { t.setDelay(50); }}},
       5,
       {"4 timer 1", "5 timer 2"}},
      {"setting delay keeps the count of earlier ticks",
       10,
       0,
       {{0, start}, {2, [](Timer& t) { t.setDelay(100); }}},
       5,
       {"1 timer 1", "2 timer 2", "5 timer 3"}},
      {"setting delay on a stopped timer only sets it",
       100,
       0,
       {{1, [](Timer& t) { t.setDelay(10); }}, {2, start}},
       3,
       {"3 timer 1"}},
      {"a repeat count that the count has reached stops the timer without an event",
       10,
       0,
       {{0, start}, {3, [](Timer& t) { t.setRepeatCount(2); }}},
       6,
       {"1 timer 1", "2 timer 2", "3 timer 3"}},
      {"a repeat count equal to the count stops the timer too",
       10,
       0,
       {{0, start}, {3, [](Timer& t) { t.setRepeatCount(3); }}},
       6,
       {"1 timer 1", "2 timer 2", "3 timer 3"}},
      {"a repeat count not reached yet lets the timer run on to it",
       10,
       0,
       {{0, start}, {1, [](Timer& t) { t.setRepeatCount(3); }}},
       6,
       {"1 timer 1", "2 timer 2", "3 timer 3", "3 timerComplete 3"}},
      {"a repeat count of 0 means no limit",
       10,
       2,
       {{0, start}, {1, [](Timer& t) { t.setRepeatCount(0); }}},
       4,
       {"1 timer 1", "2 timer 2", "3 timer 3", "4 timer 4"}},
  };
  return cases;
}

}  // namespace

TEST_F(TimerPasses, EveryBehaviourOfTheTable) {
  for (const TimerCase& c : timerCases()) {
    SCOPED_TRACE(c.behaviour);
    // One fixture serves every row, so the pass count, log and clock are reset by hand; assigning
    // a new clock into clock_ keeps the pointer given to Timer::setClock valid.
    pass_ = 0;
    log_.clear();
    clock_ = VirtualClock();
    // Made afresh for each row and destroyed at the end of the iteration, even while it is still
    // running.
    Timer timer(c.delay, c.repeatCount);
    record(timer);
    for (int p = 0; p <= c.passes; ++p) {
      // Pass 0 runs no pass, only its action, which is how rows start a timer at time 0.
      if (p > 0) pass();
      auto action = c.actions.find(p);
      if (action != c.actions.end()) action->second(timer);
    }
    EXPECT_EQ(log_, c.expected);
  }
}

TEST_F(TimerPasses, IsMadeStoppedWithCountZeroAndKeepsItsSettings) {
  Timer timer(30, 5);
  record(timer);
  EXPECT_FALSE(timer.running());
  EXPECT_EQ(timer.currentCount(), 0);
  EXPECT_EQ(timer.delay(), 30);
  EXPECT_EQ(timer.repeatCount(), 5);
  for (int i = 0; i < 5; ++i) pass();
  EXPECT_TRUE(log_.empty());
  Timer fractional(100.9);
  EXPECT_EQ(fractional.delay(), 100.9);  // cut only when it is waited for
}

TEST_F(TimerPasses, CompletingTickHasStoppedTheTimerBeforeItsEvents) {
  // With a repeat count of 1 the first tick completes the timer, and both listeners already see it
  // stopped and gone from the running list.
  Timer timer(10, 1);
  std::vector<bool> runningSeen;
  auto note = [&](platform::Event&) { runningSeen.push_back(timer.running()); };
  timer.addEventListener(TimerEvent::TIMER, note);
  timer.addEventListener(TimerEvent::TIMER_COMPLETE, note);
  timer.start();
  pass();
  EXPECT_EQ(runningSeen, (std::vector<bool>{false, false}));
  EXPECT_EQ(Timer::runningCount(), 0u);
}

TEST_F(TimerPasses, RestartFromTimerCompleteTicksAgainInTheNextPasses) {
  // Like a colour effect that loops: each completion starts the next round.
  Timer timer(10, 2);
  record(timer);
  timer.addEventListener(TimerEvent::TIMER_COMPLETE, [&](platform::Event&) {
    // Restarted after the completions in passes 2 and 3 only; the count carries on, so each
    // restart ticks once and completes at once, and passes 5 and 6 log nothing.
    if (pass_ < 4) timer.start();
  });
  timer.start();
  for (int i = 0; i < 6; ++i) pass();
  EXPECT_EQ(log_, (Log{"1 timer 1", "2 timer 2", "2 timerComplete 2", "3 timer 3", "3 timerComplete 3", "4 timer 4",
                       "4 timerComplete 4"}));
}

TEST_F(TimerPasses, StartingFromTheCompletingTimerEventStillDeliversTimerComplete) {
  Timer timer(10, 1);
  record(timer);
  // The timer is already stopped when its completing tick is delivered, so this start restarts it;
  // timerComplete still follows in the same pass, and the restart in pass 2 leaves it running.
  timer.addEventListener(TimerEvent::TIMER, [&](platform::Event&) { timer.start(); });
  timer.start();
  pass();
  pass();
  EXPECT_EQ(log_, (Log{"1 timer 1", "1 timerComplete 1", "2 timer 2", "2 timerComplete 2"}));
  EXPECT_TRUE(timer.running());
}

TEST_F(TimerPasses, TimerStartedByAnotherTimersTickWaitsForTheNextPass) {
  Timer first(10, 1);
  Timer second(0, 0);
  record(first, "first ");
  record(second, "second ");
  // The second timer is started after the first in the running list, so the
  // same check would reach it if it did not tell the two apart.
  first.addEventListener(TimerEvent::TIMER, [&](platform::Event&) { second.start(); });
  first.start();
  pass();
  pass();
  EXPECT_EQ(log_, (Log{"1 first timer 1", "1 first timerComplete 1", "2 second timer 1"}));
}

TEST_F(TimerPasses, TimerStoppedAndStartedAgainWithinAPassWaitsForTheNext) {
  Timer early(10);
  Timer late(0);
  record(late, "late ");
  early.addEventListener(TimerEvent::TIMER, [&](platform::Event&) {
    // Stopping and starting again counts as a fresh start inside pass 1, so late, though started
    // before the pass, is not ticked in it.
    late.stop();
    late.start();
  });
  early.start();
  late.start();
  pass();  // early ticks and restarts late before the check reaches it
  EXPECT_EQ(log_, Log{});
  // Stopped so that pass 2 does not restart late again.
  early.stop();
  pass();
  EXPECT_EQ(log_, Log{"2 late timer 1"});
}

TEST_F(TimerPasses, TimerStartedAfterThePassBeganWaitsForTheNext) {
  // Input is delivered between the start of the pass and the timer check.
  Timer timer(0);
  record(timer);
  // Pass 1 run by hand, with a start between its beginning and its check.
  clock_.waitUntil(passLength);
  Timer::beginPass();
  timer.start();
  Timer::checkTimers(clock_.now());
  EXPECT_TRUE(log_.empty());
  // pass() adds one, so the next pass is number 2, at 66.7 ms.
  pass_ = 1;
  pass();
  EXPECT_EQ(log_, Log{"2 timer 1"});
}

TEST_F(TimerPasses, TimersTickInTheOrderTheyWereStarted) {
  Timer a(10), b(10), c(10);
  record(a, "a ");
  record(b, "b ");
  record(c, "c ");
  // Started in the order b, c, a: the tick order follows the starts, not the order of
  // construction.
  b.start();
  c.start();
  a.start();
  pass();
  EXPECT_EQ(log_, (Log{"1 b timer 1", "1 c timer 1", "1 a timer 1"}));
}

TEST_F(TimerPasses, OnlyRunningTimersAreKnownToTheCheck) {
  EXPECT_EQ(Timer::runningCount(), 0u);
  {
    Timer ends(10, 1), stopped(10), dropped(10);
    ends.start();
    stopped.start();
    dropped.start();
    EXPECT_EQ(Timer::runningCount(), 3u);
    stopped.stop();
    pass();  // ends completes
    // Only dropped is left: ends stopped itself on completing, and stopped was stopped by hand.
    EXPECT_EQ(Timer::runningCount(), 1u);
  }  // dropped goes while running
  EXPECT_EQ(Timer::runningCount(), 0u);
  pass();
}

TEST_F(TimerPasses, ListenerMayDestroyTimersDuringTheCheck) {
  auto self = std::make_unique<Timer>(10, 1);
  auto other = std::make_unique<Timer>(10);
  int otherTicks = 0;
  other->addEventListener(TimerEvent::TIMER, [&](platform::Event&) { ++otherTicks; });
  self->addEventListener(TimerEvent::TIMER, [&](platform::Event&) {
    self.reset();   // the timer whose tick this is
    other.reset();  // a timer the check has yet to reach
  });
  self->start();
  other->start();
  pass();
  // other was destroyed before the check reached it, so it never ticked, though both timers were
  // due in pass 1.
  EXPECT_EQ(otherTicks, 0);
  EXPECT_EQ(Timer::runningCount(), 0u);
}

TEST_F(TimerPasses, WithoutAClockStartsCountFromTheLastPass) {
  Timer::setClock(nullptr);
  // With no clock, a start counts from the time given to the last check, 1000 here, so the 50 ms
  // delay falls due at 1050 and 1049 is too early.
  Timer::checkTimers(1000);
  Timer timer(50);
  record(timer);
  timer.start();
  Timer::checkTimers(1049);
  EXPECT_TRUE(log_.empty());
  Timer::checkTimers(1050);
  EXPECT_EQ(log_.size(), 1u);
}
