/*
 * A timer event that never bubbles and cannot be cancelled, so preventDefault on it has no effect.
 */
#pragma once

#include "platform/events/Event.hpp"

namespace platform {

class TimerEvent : public Event {
 public:
  static inline const String TIMER = u"timer";
  static inline const String TIMER_COMPLETE = u"timerComplete";

  explicit TimerEvent(String type) : Event(std::move(type), false, false) {}
};

}  // namespace platform
