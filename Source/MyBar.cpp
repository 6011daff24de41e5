/*
 * Builds the bar from two library clips and drives it with one timer: start and stop attach and
 * detach the same two listeners as a pair, and the completion event hands control back to MyEvent.
 */
#include "MyBar.hpp"

#include "platform/assets/Assets.hpp"

#include "MyEvent.hpp"

MyBar::MyBar(MyEvent* owner, const platform::String& barLibrary, const platform::String& backLibrary) {
  // The back clip is added first so the bar draws over it.
  addChild(platform::Assets::getMovieClip(backLibrary + u":"));
  myBar = platform::Assets::getMovieClip(barLibrary + u":");
  addChild(myBar);
  myEvent = owner;
}

void MyBar::init() { setVisible(false); }

void MyBar::start(double delay, int repeatCount) {
  myTimer.setDelay(delay);
  myTimer.setRepeatCount(repeatCount);
  // Resetting zeroes the tick count, so each start runs the full repeatCount again.
  myTimer.reset();
  myTimer.addEventListener(platform::TimerEvent::TIMER, this, &MyBar::updateAnimation);
  myTimer.addEventListener(platform::TimerEvent::TIMER_COMPLETE, this, &MyBar::timerComplete);
  myTimer.start();
  // The bar shows at a tenth of its width until the first tick rescales it.
  myBar->setScaleX(0.1);
  setVisible(true);
}

void MyBar::stop() {
  myTimer.stop();
  myTimer.removeEventListener(platform::TimerEvent::TIMER, this, &MyBar::updateAnimation);
  myTimer.removeEventListener(platform::TimerEvent::TIMER_COMPLETE, this, &MyBar::timerComplete);
  setVisible(false);
}

// The divisor is 100 whatever the tick count: a longer answer time grows the
// bar past its own width.
void MyBar::updateAnimation(platform::TimerEvent&) { myBar->setScaleX(myTimer.currentCount() / 100.0); }

// Fires once the timer has run its repeatCount ticks.
void MyBar::timerComplete(platform::TimerEvent&) { myEvent->QuestionFin_inbar(); }
