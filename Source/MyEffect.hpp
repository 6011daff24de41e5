#pragma once
// A colour effect: walks the colour transform of one display object through a
// list of colours, repeatCount timer ticks from each colour to the next, and
// after the last colour stays, starts over or finishes (ANIMATION_REPEAT_TYPE).
// A finished effect ends and reports its id to Main::AnimationStop.
//
// The effect keeps no colour of its own: each tick adds its step to the
// colour transform read back from the target, so a change someone else makes
// during a segment carries through, and start without init carries on from
// the current colour and tick count.
//
// Calling order: set or set_list, then init (first colour applied, first
// segment armed), then start. end stops and removes the listeners; a later
// start resumes the segment where it stopped. A start on a completed timer
// ticks once more (one step past the last colour) and completes again.
//
// Limits we chose to make safe: a colour past the end of the list counts as a
// vector of zeros, and a tick count below 1 counts as 1 (a segment always
// ends, and its step is never a division by zero).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ANIMATION_REPEAT_TYPE.hpp"
#include "ColorVector.hpp"
#include "platform/core/String.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/events/TimerEvent.hpp"
#include "platform/time/Timer.hpp"

class Main;

class MyEffect {
 public:
  explicit MyEffect(Main* main);

  // Two colours, first then second (absent: identity, then transparent).
  void set(std::shared_ptr<platform::DisplayObject> target, const platform::String& id,
           std::optional<double> delay = std::nullopt, std::optional<int> tickCount = std::nullopt,
           std::optional<ANIMATION_REPEAT_TYPE> repeatType = std::nullopt,
           const std::optional<ColorVector>& firstColor = std::nullopt,
           const std::optional<ColorVector>& secondColor = std::nullopt);
  // Any list of colours, held as given (absent: identity, then transparent).
  // Stops and zeroes the timer; leaves the colour transform and the
  // listeners alone.
  void set_list(std::shared_ptr<platform::DisplayObject> target, const platform::String& id,
                std::optional<double> delay = std::nullopt, std::optional<int> tickCount = std::nullopt,
                std::optional<ANIMATION_REPEAT_TYPE> repeatType = std::nullopt, ColorListPtr colors = nullptr);
  // Applies the first colour, arms the segment to the second and resets the
  // timer; listeners stay as they are.
  void init();
  // Attaches the listeners (once) and starts the timer (a running one goes on).
  void start();
  // Stops the timer (its count kept) and removes the listeners; the target
  // keeps its colour.
  void end();
  // Gives the target the identity colour transform; nothing else changes.
  void TargetClear();
  // The step of the segment from colorC to next_colorC, then moves both on.
  void setColorChange();
  void updateAnimation(platform::TimerEvent& event);
  void updateAnimation_Comp(platform::TimerEvent& event);
  // Nothing in the game calls these three.
  void stop();
  void reStarts();
  void nextColor_changeStart();

  platform::Timer myTimer{100, 10};
  Main* myMain;
  std::shared_ptr<platform::DisplayObject> AnimationTarget;
  std::optional<platform::String> AnimationID;
  bool reStartF = false;  // nothing reads it
  std::optional<ANIMATION_REPEAT_TYPE> repeatType;
  ColorVector firstColorP = ColorVector::identity();  // nothing reads it
  ColorListPtr colorList;
  // The colour the current segment moves to, and the one after it.
  int colorC = 0;
  int next_colorC = 1;
  // The per-tick step of the current segment, one entry per ColorVector index.
  std::vector<double> ColorChangeP;
  platform::String MY_ID = u"MyEffect";
  // Where the end report goes; left empty it goes to myMain->AnimationStop.
  // A test listens here when no whole game stands behind its Main.
  std::function<void(const platform::String&)> reportAnimationStop;

 private:
  const ColorVector& colorAt(int index) const;
};
