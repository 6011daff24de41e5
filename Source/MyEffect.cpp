/*
 * Steps a target's colour transform from one ColorVector to the next on a timer. set_list stores
 * the target, the list and the timing, and init applies colour 0 and computes the first per-tick
 * step. Every TIMER tick adds that step to the target's current transform. Every TIMER_COMPLETE
 * arms the next segment or, at the end of the list, loops, finishes and reports, or holds. colorC
 * and next_colorC form the cursor that only setColorChange advances, apart from the reset to 0
 * when looping.
 */
#include "MyEffect.hpp"

#include <algorithm>

#include "Main.hpp"

// The timer is stopped at once so nothing ticks before start.
MyEffect::MyEffect(Main* main) : myMain(main) { myTimer.stop(); }

void MyEffect::set(std::shared_ptr<platform::DisplayObject> target, const platform::String& id,
                   std::optional<double> delay, std::optional<int> tickCount, std::optional<ANIMATION_REPEAT_TYPE> type,
                   const std::optional<ColorVector>& firstColor, const std::optional<ColorVector>& secondColor) {
  auto colors = std::make_shared<ColorList>();
  // set wraps its two colours in a fresh list and then takes the same path as set_list.
  colors->push_back(firstColor.value_or(ColorVector::identity()));
  colors->push_back(secondColor.value_or(ColorVector::transparent()));
  set_list(std::move(target), id, delay.value_or(10), tickCount.value_or(10), type, std::move(colors));
}

void MyEffect::set_list(std::shared_ptr<platform::DisplayObject> target, const platform::String& id,
                        std::optional<double> delay, std::optional<int> tickCount,
                        std::optional<ANIMATION_REPEAT_TYPE> type, ColorListPtr colors) {
  AnimationID = id;
  MY_ID = u"[MyEffect(" + id + u")]";
  AnimationTarget = std::move(target);
  repeatType = type;
  // A segment lasts at least one tick: the timer then always completes and
  // the step is never divided by zero.
  myTimer.setRepeatCount(std::max(1, tickCount.value_or(10)));
  myTimer.setDelay(delay.value_or(10));
  myTimer.reset();
  if (!colors) colors = std::make_shared<ColorList>(ColorList{ColorVector::identity(), ColorVector::transparent()});
  colorList = std::move(colors);
}

const ColorVector& MyEffect::colorAt(int index) const {
  // An out-of-range index returns a shared zero vector; with a one-colour list, for example, the
  // segment 0 to 1 fades every entry toward 0.
  static const ColorVector zeros;
  if (!colorList || index < 0 || index >= static_cast<int>(colorList->size())) return zeros;
  return (*colorList)[index];
}

void MyEffect::init() {
  AnimationTarget->transform().setColorTransform(colorAt(0).toColorTransform());
  colorC = 0;
  next_colorC = 1;
  setColorChange();
  myTimer.reset();
}

void MyEffect::setColorChange() {
  const ColorVector& from = colorAt(colorC);
  const ColorVector& to = colorAt(next_colorC);
  const double ticks = myTimer.repeatCount();
  ColorChangeP.assign(ColorVector::size, 0.0);
  // The step is the distance divided by the tick count: going from 1.0 to 0.0 over 10 ticks gives
  // -0.1 per tick.
  for (int k = 0; k < ColorVector::size; ++k) ColorChangeP[k] = (to.at(k) - from.at(k)) / ticks;
  // After init's call, colorC is 1 and next_colorC is 2.
  colorC = next_colorC;
  next_colorC = next_colorC + 1;
}

void MyEffect::start() {
  myTimer.addEventListener(platform::TimerEvent::TIMER, this, &MyEffect::updateAnimation);
  myTimer.addEventListener(platform::TimerEvent::TIMER_COMPLETE, this, &MyEffect::updateAnimation_Comp);
  myTimer.start();
}

void MyEffect::updateAnimation(platform::TimerEvent&) {
  // Accumulate on what the target shows now, whoever set it last.
  ColorVector now = ColorVector::of(AnimationTarget->transform().colorTransform());
  for (int k = 0; k < ColorVector::size; ++k) {
    if (k < static_cast<int>(ColorChangeP.size())) now.entries[k] += ColorChangeP[k];
  }
  AnimationTarget->transform().setColorTransform(now.toColorTransform());
}

void MyEffect::updateAnimation_Comp(platform::TimerEvent&) {
  const int count = colorList ? static_cast<int>(colorList->size()) : 0;
  // With two colours, the first completion sees next_colorC 2 >= 2; a loop type sets it to 0, and
  // setColorChange then steps from colour 1 back to colour 0.
  if (next_colorC >= count) {
    if (repeatType == ANIMATION_REPEAT_TYPE::RE_LOOP || repeatType == ANIMATION_REPEAT_TYPE::LOOP) {
      next_colorC = 0;
    } else if (repeatType == ANIMATION_REPEAT_TYPE::RE_FIN || repeatType == ANIMATION_REPEAT_TYPE::FIN) {
      end();
      // Main may set up and start this very effect again: nothing follows.
      const platform::String id = AnimationID.value_or(u"null");
      if (reportAnimationStop) {
        reportAnimationStop(id);
      } else {
        myMain->AnimationStop(id);
      }
      return;
    } else {
      return;  // NONE, or no type: stay on the last colour
    }
  }
  // Resetting zeroes the tick count so that the next segment runs its full repeatCount.
  setColorChange();
  myTimer.reset();
  myTimer.start();
}

void MyEffect::end() {
  // The timer stops before the listeners go, so no further tick reaches a half-removed handler.
  myTimer.stop();
  myTimer.removeEventListener(platform::TimerEvent::TIMER, this, &MyEffect::updateAnimation);
  myTimer.removeEventListener(platform::TimerEvent::TIMER_COMPLETE, this, &MyEffect::updateAnimation_Comp);
}

void MyEffect::TargetClear() { AnimationTarget->transform().setColorTransform(platform::ColorTransform()); }

void MyEffect::stop() { myTimer.stop(); }

void MyEffect::reStarts() { myTimer.start(); }

// Arms the next segment from the current cursor, without the end-of-list handling of
// updateAnimation_Comp.
void MyEffect::nextColor_changeStart() {
  setColorChange();
  myTimer.reset();
  myTimer.start();
}
