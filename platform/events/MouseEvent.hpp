/*
 * A pointer event that bubbles unless told otherwise. It carries the stage position given at
 * construction, plus local coordinates and a button flag that start at zero and false.
 */
#pragma once

#include "platform/events/Event.hpp"

namespace platform {

class MouseEvent : public Event {
 public:
  static inline const String CLICK = u"click";
  static inline const String MOUSE_DOWN = u"mouseDown";
  static inline const String MOUSE_UP = u"mouseUp";
  static inline const String MOUSE_MOVE = u"mouseMove";
  static inline const String MOUSE_OVER = u"mouseOver";
  static inline const String MOUSE_OUT = u"mouseOut";
  static inline const String ROLL_OVER = u"rollOver";
  static inline const String ROLL_OUT = u"rollOut";
  static inline const String RIGHT_CLICK = u"rightClick";
  static inline const String RIGHT_MOUSE_DOWN = u"rightMouseDown";
  static inline const String RIGHT_MOUSE_UP = u"rightMouseUp";

  // bubbles defaults to true, unlike the base Event, so a plain MouseEvent(CLICK) travels up
  // through the parents.
  explicit MouseEvent(String type, bool bubbles = true, bool cancelable = false, double stageX = 0, double stageY = 0)
      : Event(std::move(type), bubbles, cancelable), stageX(stageX), stageY(stageY) {}

  // The pointer in stage coordinates, and in the current target's coordinates
  // (filled by the dispatch through the display list).
  double stageX;
  double stageY;
  double localX = 0;
  double localY = 0;
  bool buttonDown = false;
};

}  // namespace platform
