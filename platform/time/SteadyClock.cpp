#include "platform/time/SteadyClock.hpp"

#include <cmath>
#include <thread>

namespace platform {

SteadyClock::SteadyClock() : origin_(std::chrono::steady_clock::now()) {}

double SteadyClock::now() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin_).count();
}

void SteadyClock::waitUntil(double time) {
  if (!std::isfinite(time)) return;
  const auto wake = origin_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double, std::milli>(time));
  // sleep_until may wake early on a signal; sleep again for the rest.
  while (std::chrono::steady_clock::now() < wake) std::this_thread::sleep_until(wake);
}

}  // namespace platform
