/*
 * Plays the queued frames on two stacked bitmaps, with myAnimation_C as the one cursor every
 * method reads and moves. start puts the frame at the cursor on myImage, first copying the current
 * front onto backImage when the frame is over-drawn. It then hands myImage to MyEffect and only
 * then advances the cursor. stop merges a finished over-drawn frame into a single canvas and
 * reports whether frames remain. stopAll runs every remaining frame at once and ends the effect
 * without its report.
 */
#include "MyAnimation.hpp"

#include "Main.hpp"
#include "SaveAndLoad.hpp"
#include "platform/geom/Matrix.hpp"

using platform::Bitmap;
using platform::BitmapData;

// Both bitmaps start as 1 x 1 placeholders; backImage is added first so it sits under myImage.
MyAnimation::MyAnimation(Main* main) : myMain(main) {
  myEffect = std::make_shared<MyEffect>(main);
  backImage = std::make_shared<Bitmap>(std::make_shared<BitmapData>(1, 1));
  addChild(backImage);
  myImage = std::make_shared<Bitmap>(std::make_shared<BitmapData>(1, 1));
  addChild(myImage);
}

const AnimationFrame* MyAnimation::frameAt(int index) const {
  // A null queue, a negative index or one past the end gives null, so start and effectStart can
  // probe beyond the last frame and simply do nothing.
  if (!myAnimationList || index < 0 || index >= static_cast<int>(myAnimationList->size())) return nullptr;
  return &(*myAnimationList)[index];
}

void MyAnimation::init() {
  myAnimationList = std::make_shared<std::vector<AnimationFrame>>();
  myAnimation_C = 0;
  myImage->setVisible(false);
}

void MyAnimation::add(const platform::String& path, const platform::String& id, std::optional<double> delay,
                      std::optional<int> repeatCount, std::optional<ANIMATION_REPEAT_TYPE> repeatType,
                      ColorListPtr colorList, std::optional<bool> overDraw) {
  AnimationFrame frame;
  frame.image = SaveAndLoad::getImage(path);  // may raise: nothing is queued then
  frame.image_path = path;
  frame.id = id;
  // Defaults are 10 for the delay and 10 ticks per colour segment; an absent repeat type makes the
  // effect hold its last colour and never report.
  frame.delay = delay.value_or(10);
  frame.repeatCount = repeatCount.value_or(10);
  frame.repeatType = repeatType;
  frame.colorList = std::move(colorList);
  frame.OverDrawF = overDraw.value_or(false);
  // The game always calls init first; a queue that does not exist yet is
  // made here rather than written through a null list.
  if (!myAnimationList) myAnimationList = std::make_shared<std::vector<AnimationFrame>>();
  // Frames play in the order they were added.
  myAnimationList->push_back(std::move(frame));
}

// Only the cursor is reset: the queued frames stay and play again from index 0.
void MyAnimation::clearStart() {
  myAnimation_C = 0;
  start();
}

void MyAnimation::start() {
  const AnimationFrame* frame = frameAt(myAnimation_C);
  if (!frame) return;  // no picture waits: nothing to start
  MY_ID = u"myAnimation(" + frame->id + u")";
  if (frame->OverDrawF) {
    // The same picture object, without the front's colour.
    backImage->setBitmapData(myImage->bitmapData());
    backImage->setVisible(true);
  } else {
    backImage->setVisible(false);
  }
  // The front shows the frame's own picture while backImage keeps the previous one visible beneath
  // it.
  myImage->setBitmapData(frame->image);
  myImage->setVisible(true);
  // effectStart reads the frame at the same cursor, so it must run before the increment; the first
  // frame therefore plays with myAnimation_C equal to 1.
  effectStart();
  myAnimation_C += 1;
}

void MyAnimation::effectStart() {
  const AnimationFrame* frame = frameAt(myAnimation_C);
  if (!frame) return;
  myEffect->set_list(myImage, frame->id, frame->delay, frame->repeatCount, frame->repeatType, frame->colorList);
  myEffect->init();
  myEffect->start();
}

// The cursor already points past the playing frame, so a plain start plays the next one.
void MyAnimation::nextStart() { start(); }

// Hides only the front and stops the effect without its report; backImage keeps whatever
// visibility it had.
void MyAnimation::end() {
  myImage->setVisible(false);
  myEffect->end();
}

void MyAnimation::stopAll() {
  if (backImage->visible()) {
    // An over-drawn picture is playing, not yet merged: start from the
    // picture behind it.
    myImage->setBitmapData(backImage->bitmapData());
    backImage->setVisible(false);
  }
  const int count = myAnimationList ? static_cast<int>(myAnimationList->size()) : 0;
  // From the picture started last; before any start, from the first.
  int i = myAnimation_C > 0 ? myAnimation_C - 1 : 0;
  // Each remaining frame is applied in order, starting with the one playing now: over-drawn frames
  // are stacked onto the front, the others replace it. With three frames and frame 0 playing, i
  // runs 0, 1, 2.
  for (; i < count; ++i) {
    myAnimation_C = i;
    const AnimationFrame& frame = (*myAnimationList)[i];
    if (frame.OverDrawF) {
      // A transparent canvas the size of Main's basic area; the front is copied to its origin and
      // the frame is layered on top.
      auto canvas = std::make_shared<BitmapData>(static_cast<int>(myMain->basic_width),
                                                 static_cast<int>(myMain->basic_height), true, 0x00000000);
      const BitmapData& front = *myImage->bitmapData();
      canvas->copyPixels(front, front.rect(), platform::Point(0, 0));
      canvas->draw(*frame.image, platform::Matrix(), std::nullopt, platform::BlendMode::LAYER, std::nullopt, false);
      myImage->setBitmapData(canvas);
    } else {
      myImage->setBitmapData(frame.image);
    }
  }
  // The loop leaves the cursor on the last index, so adding one puts it at count (3 in the
  // example) and stop() then answers false; an empty queue keeps 0.
  myAnimation_C = count > 0 ? myAnimation_C + 1 : 0;
  // The effect always targets the front picture, once a picture has started.
  if (myEffect->AnimationTarget) {
    myEffect->TargetClear();
  } else {
    myImage->transform().setColorTransform(platform::ColorTransform());
  }
  // The effect ends quietly, so Main receives no AnimationStop for the frame that was cut short.
  myEffect->end();
}

bool MyAnimation::stop() {
  OverDrawImage();
  // True while frames wait: with two queued, the answer is true after the first start (cursor 1)
  // and false after the second (cursor 2).
  return myAnimation_C < (myAnimationList ? static_cast<int>(myAnimationList->size()) : 0);
}

void MyAnimation::OverDrawImage() {
  // Nothing has started yet, so there is no finished frame to merge.
  if (myAnimation_C < 1) return;
  const AnimationFrame* frame = frameAt(myAnimation_C - 1);
  if (!frame || !frame->OverDrawF) return;
  const BitmapData& back = *backImage->bitmapData();
  // The canvas takes the back picture's size; the front is layered over it, and backImage is
  // hidden because the merged result now lives on myImage.
  auto canvas = std::make_shared<BitmapData>(back.width(), back.height());
  canvas->copyPixels(back, back.rect(), platform::Point(0, 0));
  canvas->draw(*myImage->bitmapData(), platform::Matrix(), std::nullopt, platform::BlendMode::LAYER, std::nullopt,
               false);
  backImage->setVisible(false);
  myImage->setBitmapData(canvas);
}
