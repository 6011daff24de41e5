#pragma once
// A timer that ticks from the application loop.
//
// Made stopped, with currentCount 0. start() on a running timer does nothing;
// otherwise the first tick comes one delay later (the delay cut to whole
// milliseconds) and currentCount is kept, so a timer started again after it
// completed ticks once more and completes again. stop() keeps the count,
// reset() stops and sets it to 0; neither delivers an event.
//
// Each tick adds 1 to currentCount and delivers "timer". The tick that reaches
// repeatCount (0: no limit) stops the timer first, then delivers "timer" and
// then "timerComplete" in the same pass; listeners may start it again there.
//
// Setting delay on a running timer restarts its wait with the new delay and
// keeps the count. Setting repeatCount on a running timer to a non-zero value
// that the count has already reached stops it, without an event.
//
// Pacing: once a pass the application calls beginPass() and then
// checkTimers(passTime). The check looks at every timer that was running when
// the pass began, once, and fires it when its fire time has come; the next
// fire time is the previous one plus the delay. So a timer ticks at most once
// a pass, a delay shorter than a pass ticks in every pass, and a timer started
// during a pass (even in a listener of another timer's tick) is first looked
// at in the next pass.
//
// Only running timers are known to the check, and only by address: a stopped
// timer is held by nothing, and a timer destroyed while running simply leaves
// the check. Display thread only.

#include <cstddef>
#include <memory>

#include "platform/events/EventDispatcher.hpp"
#include "platform/events/TimerEvent.hpp"

namespace platform {

class Clock;

class Timer : public EventDispatcher {
 public:
  explicit Timer(double delay, int repeatCount = 0);
  ~Timer() override;

  double delay() const { return delay_; }
  void setDelay(double delay);
  int repeatCount() const { return repeatCount_; }
  void setRepeatCount(int repeatCount);
  int currentCount() const { return currentCount_; }
  bool running() const { return running_; }

  void start();
  void stop();
  void reset();

  // The clock whose now() a start measures from (the application sets its
  // own). Without one, starts measure from the last pass time.
  static void setClock(const Clock* clock);
  static double currentTime();

  // The pass begins: the timers running now are the ones this pass's check
  // looks at.
  static void beginPass();
  // Ticks each due timer once. Without a beginPass since the last check, the
  // pass is taken to begin here.
  static void checkTimers(double passTime);

  // How many timers are running (known to the check).
  static std::size_t runningCount();

 private:
  void arm();
  void disarm();
  void tick();

  double delay_;
  int repeatCount_;
  int currentCount_ = 0;
  bool running_ = false;
  double fireTime_ = 0;
  unsigned long long armedInPass_ = 0;
  // Cleared on destruction, so a tick notices a listener that destroyed it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
