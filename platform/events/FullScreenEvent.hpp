/*
 * Adds two flags, fullScreen and interactive, to the base event. The constructor takes every field
 * explicitly, with no defaults.
 */
#pragma once

#include "platform/events/Event.hpp"

namespace platform {

class FullScreenEvent : public Event {
 public:
  static inline const String FULL_SCREEN = u"fullScreen";

  FullScreenEvent(String type, bool bubbles, bool cancelable, bool fullScreen, bool interactive)
      : Event(std::move(type), bubbles, cancelable), fullScreen(fullScreen), interactive(interactive) {}

  bool fullScreen;
  bool interactive;
};

}  // namespace platform
