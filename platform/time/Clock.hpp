#pragma once
// Where the application loop takes its time from. Times are milliseconds since
// the clock began. The real clock (SteadyClock) paces the window; the virtual
// clock (VirtualClock) moves only when told, so that tests and the test driver
// see the same passes at the same times on every run.

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since the clock began.
  virtual double now() const = 0;

  // Returns once now() has reached the time: the real clock sleeps (never
  // spins), the virtual clock jumps there. A time already past returns at once.
  virtual void waitUntil(double time) = 0;
};

}  // namespace platform
