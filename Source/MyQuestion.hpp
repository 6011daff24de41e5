#pragma once
// The question panel: one answer image per answer (each a new root clip of
// the image library), laid out in a column ("tate") or a row, each with its
// text label and an invisible button on top. Hovering an answer pulses its
// image in a tint, pressing it shrinks and tints it, and releasing the mouse
// button over it reports its label to MyEvent::QuestionClick.
//
// Children per answer, in this order: "image" + i, "label" + i, and the
// button named i in decimal; the mouse handlers find the answer again by
// these names only. start arms the buttons and shows the panel; stop removes
// the listeners and hides it, but leaves the hover timer running (hovering,
// not start, starts it); init only hides.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/String.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/SimpleButton.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/events/TimerEvent.hpp"
#include "platform/text/TextField.hpp"
#include "platform/time/Timer.hpp"

class MyEvent;

class MyQuestion : public platform::Sprite {
 public:
  static inline const platform::String MY_ID = u"[MyQuestion]";

  // labels may be absent or shorter than answerCount: a missing label reads ":".
  MyQuestion(MyEvent* owner, const platform::String& libraryName, int answerCount,
             const platform::String& layout = u"tate", int textSize = 24, uint32_t color = 0xFF000000,
             const std::optional<std::vector<platform::String>>& labels = std::nullopt);

  void init();
  // Labels given here replace the first labels (as many as both lists have).
  void start(const std::optional<std::vector<platform::String>>& labels = std::nullopt);
  void stop();

  void overButton(platform::MouseEvent& event);
  void outButton(platform::MouseEvent& event);
  void downButton(platform::MouseEvent& event);
  void upButton(platform::MouseEvent& event);
  void BTimer(platform::TimerEvent& event);

  // Fields, in declaration order.
  MyEvent* myEvent = nullptr;
  std::vector<std::shared_ptr<platform::SimpleButton>> QstButton;
  std::vector<std::shared_ptr<platform::MovieClip>> QstImage;
  std::vector<std::shared_ptr<platform::TextField>> QstLabel;
  int QstMax = 0;
  std::optional<std::vector<platform::String>> QstAll;  // kept, not read
  std::shared_ptr<platform::Timer> myTimer;             // declared only
  bool ButtonTarF = false;
  std::shared_ptr<platform::MovieClip> ButtonTar;
  platform::Timer ButtonTimer{10, 0};
  int bR = 0;
  int bRP = 1;
  int gR = 0;
  int gRP = 1;
};
