/*
 * Moves the virtual time only forward, by jumps to later times or by positive amounts.
 */
#include "platform/time/VirtualClock.hpp"

namespace platform {

void VirtualClock::waitUntil(double time) {
  if (time > time_) time_ = time;
}

void VirtualClock::advance(double milliseconds) {
  if (milliseconds > 0) time_ += milliseconds;
}

}  // namespace platform
