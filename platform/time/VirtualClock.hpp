#pragma once
// A clock that stands still until it is moved: waitUntil jumps to the time at
// once. The application loop moves it by exactly one pass (1000 / frame rate
// milliseconds) per pass, so runs on it are repeatable.

#include "platform/time/Clock.hpp"

namespace platform {

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double start = 0) : time_(start) {}

  double now() const override { return time_; }
  // Jumps forward to the time; a time in the past leaves the clock as it is.
  void waitUntil(double time) override;

  // Moves the clock forward by the milliseconds (not backward).
  void advance(double milliseconds);

 private:
  double time_;
};

}  // namespace platform
