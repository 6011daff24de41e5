#pragma once
// The answer-time bar: the bar clip over its back clip (the root clips of two
// libraries); every tick of its timer sets the bar's scaleX to the tick count
// / 100, and the timer's completion reports the end of the answer time to
// MyEvent::QuestionFin_inbar. start shows the bar and runs the timer afresh,
// stop stops it, drops the listeners and hides the bar; init only hides.

#include <memory>

#include "platform/core/String.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/TimerEvent.hpp"
#include "platform/time/Timer.hpp"

class MyEvent;

class MyBar : public platform::Sprite {
 public:
  explicit MyBar(MyEvent* owner, const platform::String& barLibrary = u"Bar",
                 const platform::String& backLibrary = u"Bar_back");

  void init();
  // delay in milliseconds; repeatCount 0 runs without end.
  void start(double delay = 100, int repeatCount = 100);
  void stop();

  void updateAnimation(platform::TimerEvent& event);
  void timerComplete(platform::TimerEvent& event);

  // Fields, in declaration order.
  MyEvent* myEvent = nullptr;
  platform::Timer myTimer{100, 100};
  std::shared_ptr<platform::MovieClip> myBar;
};
