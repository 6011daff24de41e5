#pragma once
// Plays a queue of pictures one after another, each with its own colour
// effect. The player never decides when a picture ends: the picture's effect
// reports to Main::AnimationStop under the picture's id, and Main asks stop()
// whether another picture follows and then calls nextStart() or moves on.
//
// Two children, bottom to top: the back picture (the previous picture, seen
// under an over-drawn one) and the front picture (the current one, the
// effect's target). An over-drawn picture is merged with the one behind it
// when it has finished (stop) or when the queue jumps to its end (stopAll).

#include <memory>
#include <optional>
#include <vector>

#include "ANIMATION_REPEAT_TYPE.hpp"
#include "AnimationFrame.hpp"
#include "ColorVector.hpp"
#include "MyEffect.hpp"
#include "platform/core/String.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Sprite.hpp"

class Main;

class MyAnimation : public platform::Sprite {
 public:
  explicit MyAnimation(Main* main);

  // Empties the queue and hides the front picture.
  void init();
  // Reads the picture at once (an unreadable file raises the loader's error
  // before anything is queued) and queues it.
  void add(const platform::String& path, const platform::String& id, std::optional<double> delay,
           std::optional<int> repeatCount, std::optional<ANIMATION_REPEAT_TYPE> repeatType, ColorListPtr colorList,
           std::optional<bool> overDraw = std::nullopt);
  // Plays the queue from its first picture.
  void clearStart();
  // Shows the picture at myAnimation_C (over the current one when it is
  // over-drawn) and starts its effect.
  void start();
  void effectStart();
  void nextStart();
  void end();
  // Shows the final picture of the queue at once, merged as the merges would
  // give it, with the identity colour transform; the running effect ends
  // without a report.
  void stopAll();
  // Merges the picture that has just finished when it is over-drawn, and
  // answers whether another picture follows. Stops nothing.
  bool stop();
  void OverDrawImage();

  Main* myMain;
  // The queue; null until the first init.
  std::shared_ptr<std::vector<AnimationFrame>> myAnimationList;
  // The next picture to start; while one plays, its index plus one.
  int myAnimation_C = 0;
  std::shared_ptr<platform::Bitmap> backImage;
  std::shared_ptr<platform::Bitmap> myImage;
  std::shared_ptr<MyEffect> myEffect;
  platform::String MY_ID = u"MyAnimation";  // nothing prints it

 private:
  // The queued picture at an index, or null when none waits there.
  const AnimationFrame* frameAt(int index) const;
};
