/*
 * Builds one image, label and button per answer in the constructor and keeps them in three
 * parallel vectors indexed by answer. Each mouse handler recovers the answer from the button's
 * name and looks its image up by child name. It then resets or tints that image and records it in
 * ButtonTar. The hover handler also sets ButtonTarF and starts ButtonTimer, whose ticks pulse
 * ButtonTar's tint. upButton reads the label's current text and hands it to the owning MyEvent.
 */
#include "MyQuestion.hpp"

#include "platform/assets/Assets.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Trace.hpp"
#include "platform/core/Value.hpp"
#include "platform/geom/ColorTransform.hpp"

#include "MyEtc.hpp"
#include "MyEvent.hpp"

using platform::String;

namespace {

// Keeps every colour channel and alpha as they are and adds the given offsets to red, green and
// blue.
platform::ColorTransform offsets(double red, double green, double blue) {
  return platform::ColorTransform(1, 1, 1, 1, red, green, blue, 0);
}

}  // namespace

MyQuestion::MyQuestion(MyEvent* owner, const String& libraryName, int answerCount, const String& layout, int textSize,
                       uint32_t color, const std::optional<std::vector<String>>& labels) {
  myEvent = owner;
  QstMax = answerCount;
  QstAll = labels;
  // The colour is traced as the signed 32-bit number it is.
  const String colorText = platform::integerText(static_cast<int32_t>(color));
  for (int i = 0; i < answerCount; ++i) {
    const String index = platform::integerText(i);
    platform::trace(index + u"color:" + colorText);

    auto image = platform::Assets::getMovieClip(libraryName + u":");
    QstImage.push_back(image);
    image->setName(u"image" + index);
    addChild(image);
    // Each answer sits one image size plus 4 pixels past the one before: with images 50 high, a
    // column puts them at y 0, 54 and 108.
    if (layout == u"tate")
      image->setY((image->height() + 4) * i);
    else
      image->setX((image->width() + 4) * i);

    platform::trace(u"text_color:" + colorText);
    const std::size_t at = static_cast<std::size_t>(i);
    const String text = labels && at < labels->size() ? (*labels)[at] : String(u":");
    auto label = MyEtc::createTextField(text, textSize, color, static_cast<int>(image->width()));
    QstLabel.push_back(label);
    label->setName(u"label" + index);
    addChild(label);

    auto button = MyEtc::createSimpleButton(static_cast<int>(image->width()), static_cast<int>(image->height()));
    QstButton.push_back(button);
    // The bare index as the button's name is what answerIndex parses back.
    button->setName(index);
    addChild(button);

    // Label and button share the image's corner, so the button covers the image.
    label->setX(image->x());
    button->setX(image->x());
    label->setY(image->y());
    button->setY(image->y());
  }
}

void MyQuestion::init() { setVisible(false); }

void MyQuestion::start(const std::optional<std::vector<String>>& labels) {
  platform::trace(MY_ID + u"[start]");
  for (int i = 0; i < QstMax; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    // Index i is valid in QstLabel and QstButton because the constructor pushed QstMax entries
    // into each.
    if (labels && at < labels->size()) QstLabel[at]->setText((*labels)[at]);
    auto& button = *QstButton[at];
    button.addEventListener(platform::MouseEvent::MOUSE_OVER, this, &MyQuestion::overButton);
    button.addEventListener(platform::MouseEvent::MOUSE_OUT, this, &MyQuestion::outButton);
    button.addEventListener(platform::MouseEvent::MOUSE_DOWN, this, &MyQuestion::downButton);
    button.addEventListener(platform::MouseEvent::MOUSE_UP, this, &MyQuestion::upButton);
  }
  ButtonTimer.addEventListener(platform::TimerEvent::TIMER, this, &MyQuestion::BTimer);
  setVisible(true);
}

void MyQuestion::stop() {
  platform::trace(MY_ID + u"[stop]");
  for (int i = 0; i < QstMax; ++i) {
    auto& button = *QstButton[static_cast<std::size_t>(i)];
    button.removeEventListener(platform::MouseEvent::MOUSE_OVER, this, &MyQuestion::overButton);
    button.removeEventListener(platform::MouseEvent::MOUSE_OUT, this, &MyQuestion::outButton);
    button.removeEventListener(platform::MouseEvent::MOUSE_DOWN, this, &MyQuestion::downButton);
    button.removeEventListener(platform::MouseEvent::MOUSE_UP, this, &MyQuestion::upButton);
  }
  // The hover timer runs on: hovering, not start, starts it.
  ButtonTimer.removeEventListener(platform::TimerEvent::TIMER, this, &MyQuestion::BTimer);
  setVisible(false);
}

namespace {

// The answer a mouse event is about: its target's name as an index (a name
// that is no number gives 0).
int answerIndex(platform::MouseEvent& event) {
  auto* button = dynamic_cast<platform::SimpleButton*>(event.target);
  if (!button) throw platform::Error("Invalid Cast");
  return platform::parseInteger(button->name()).value_or(0);
}

std::shared_ptr<platform::MovieClip> imageOf(MyQuestion& panel, int index) {
  auto image =
      std::dynamic_pointer_cast<platform::MovieClip>(panel.getChildByName(u"image" + platform::integerText(index)));
  if (!image) throw platform::Error("Invalid Cast");
  return image;
}

}  // namespace

// Hovering makes this image the pulse target and starts the timer; the tint itself comes from
// BTimer's next tick.
void MyQuestion::overButton(platform::MouseEvent& event) {
  auto image = imageOf(*this, answerIndex(event));
  ButtonTarF = true;
  ButtonTimer.start();
  ButtonTar = image;
  image->setScaleX(1);
}

void MyQuestion::outButton(platform::MouseEvent& event) {
  auto image = imageOf(*this, answerIndex(event));
  ButtonTarF = false;
  ButtonTimer.stop();
  ButtonTar = image;
  image->setScaleX(1);
  image->setColorTransform(platform::ColorTransform());
}

// Pressing stops the pulse, narrows the image to 90 percent width and adds 100 to green and 80 to
// blue.
void MyQuestion::downButton(platform::MouseEvent& event) {
  auto image = imageOf(*this, answerIndex(event));
  ButtonTarF = false;
  ButtonTimer.stop();
  ButtonTar = image;
  image->setScaleX(0.9);
  image->setColorTransform(offsets(0, 100, 80));
}

void MyQuestion::upButton(platform::MouseEvent& event) {
  const int index = answerIndex(event);
  auto image = imageOf(*this, index);
  // The label's present text is what gets reported, so labels replaced by start are the ones sent.
  auto label = std::dynamic_pointer_cast<platform::TextField>(getChildByName(u"label" + platform::integerText(index)));
  if (!label) throw platform::Error("Invalid Cast");
  ButtonTarF = false;
  ButtonTimer.stop();
  ButtonTar = image;
  image->setScaleX(1);
  image->setColorTransform(platform::ColorTransform());
  myEvent->QuestionClick(label->text());
}

// bR and gR move together from 0 to 100 and back, one step per tick, and the step flips when a
// bound is reached. The tint is set before the step, so the first tick adds nothing. They are
// never reset, so a new hover carries on from where the last one left off.
void MyQuestion::BTimer(platform::TimerEvent&) {
  if (!ButtonTarF || !ButtonTar) return;
  ButtonTar->setColorTransform(offsets(bR, gR, 0));
  bR += bRP;
  if (bR >= 100 || bR <= 0) bRP = -bRP;
  gR += gRP;
  if (gR >= 100 || gR <= 0) gRP = -gRP;
}
