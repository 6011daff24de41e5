/*
 * Defines the base event carried through a dispatch. It holds the type string, whether the event
 * bubbles or can be cancelled, and flags that listeners set to stop propagation or prevent the
 * default; the dispatcher reads those flags after each listener.
 */
#pragma once

#include "platform/core/String.hpp"

namespace platform {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event {
 public:
  static inline const String ADDED_TO_STAGE = u"addedToStage";
  static inline const String ADDED = u"added";
  static inline const String REMOVED = u"removed";
  static inline const String REMOVED_FROM_STAGE = u"removedFromStage";
  static inline const String ENTER_FRAME = u"enterFrame";
  static inline const String RESIZE = u"resize";
  static inline const String COMPLETE = u"complete";
  static inline const String SOUND_COMPLETE = u"soundComplete";

  explicit Event(String type, bool bubbles = false, bool cancelable = false)
      : type(std::move(type)), bubbles(bubbles), cancelable(cancelable) {}
  virtual ~Event() = default;

  String type;
  bool bubbles;
  bool cancelable;
  // Set by the dispatch: where the event was sent, and whose listeners run now.
  EventDispatcher* target = nullptr;
  EventDispatcher* currentTarget = nullptr;
  EventPhase eventPhase = EventPhase::None;

  void stopPropagation() { propagationStopped_ = true; }
  // Sets both flags, so the dispatcher skips the remaining listeners on this object and also ends
  // the bubbling to parents.
  void stopImmediatePropagation() { propagationStopped_ = immediateStopped_ = true; }
  // Has no effect on an event built with cancelable false, so isDefaultPrevented stays false and
  // dispatchEvent returns true.
  void preventDefault() {
    if (cancelable) defaultPrevented_ = true;
  }
  bool isDefaultPrevented() const { return defaultPrevented_; }
  bool propagationStopped() const { return propagationStopped_; }
  bool immediatePropagationStopped() const { return immediateStopped_; }

 private:
  bool propagationStopped_ = false;
  bool immediateStopped_ = false;
  bool defaultPrevented_ = false;
};

}  // namespace platform
