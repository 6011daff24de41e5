#pragma once
// The application loop: one thread, a number of passes a second (30 unless
// set otherwise), paced by a clock.
//
// One pass, in this order:
//   1. PassQueue::beginPass() and Timer::beginPass(): the deliveries posted so
//      far and the timers running now belong to this pass.
//   2. Timer::checkTimers(pass time): each running timer at most one tick.
//   3. input: the window and mouse input queued since the last pass.
//   4. clips: the playing clips advance by the time since the previous pass.
//   5. enterFrame: "enterFrame" is dispatched.
//   6. PassQueue::deliver(): finished loads and sounds posted before the pass.
//   7. draw: the display list is drawn and the frame presented.
// Timers come before input, so a timer due in a pass has ticked by the time a
// click of that pass is seen. Steps 3, 4, 5 and 7 are hooks() that the window
// layer sets; an empty hook does nothing.
//
// Pass n (counting from 1) is due n / frameRate seconds after the start of the
// schedule (the making of the application, or the last frame-rate change). On
// the real clock the loop sleeps until a pass is due; when it has fallen more
// than a whole pass behind it starts the schedule afresh instead of running a
// burst of passes. On a VirtualClock every pass moves the clock by exactly
// 1000 / frameRate milliseconds.

#include <atomic>
#include <memory>

#include "platform/app/PassHooks.hpp"
#include "platform/time/Clock.hpp"

namespace platform {

class Application {
 public:
  static constexpr double defaultFrameRate = 30;

  // Takes the clock it runs on; none gives the real clock (SteadyClock). The
  // new application becomes current() and the timers' clock.
  explicit Application(std::unique_ptr<Clock> clock = nullptr);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The application that runs now (the last one made that still exists).
  static Application* current();

  Clock& clock() { return *clock_; }
  PassHooks& hooks() { return hooks_; }

  double frameRate() const { return frameRate_; }
  // Passes a second; the schedule starts afresh from the last pass. A rate
  // that is not a positive number is ignored.
  void setFrameRate(double passesPerSecond);

  // Runs passes until quit() and gives its exit code. Returns at once when
  // quit() was called before.
  int exec();
  // Waits until the next pass is due and runs it.
  void runPass();
  // Runs up to count passes, fewer when quit() is called; gives how many ran.
  int runPasses(int count);

  // Ends exec() once the current pass is over. Any thread.
  void quit(int exitCode = 0);
  bool quitting() const { return quitting_; }
  int exitCode() const { return exitCode_; }

  // Passes run so far, and the clock time at which the last one began.
  long long passCount() const { return passCount_; }
  double passTime() const { return passTime_; }

 private:
  double passInterval() const { return 1000.0 / frameRate_; }

  std::unique_ptr<Clock> clock_;
  PassHooks hooks_;
  double frameRate_ = defaultFrameRate;
  double scheduleStart_ = 0;
  long long passesInSchedule_ = 0;
  long long passCount_ = 0;
  double passTime_ = 0;
  std::atomic<bool> quitting_{false};
  std::atomic<int> exitCode_{0};
};

}  // namespace platform
