#pragma once
// The real clock: the machine's monotonic time, counted from the clock's
// making. Waiting sleeps the thread.

#include <chrono>

#include "platform/time/Clock.hpp"

namespace platform {

class SteadyClock : public Clock {
 public:
  SteadyClock();

  double now() const override;
  void waitUntil(double time) override;

 private:
  std::chrono::steady_clock::time_point origin_;
};

}  // namespace platform
