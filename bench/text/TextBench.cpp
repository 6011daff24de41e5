// The typewriter changes its page text on every tick and the page is drawn
// again on every pass: laying out and drawing a page of 200 characters in a
// 700 x 150 field must stay well under 1 ms.

#include <benchmark/benchmark.h>

#include "platform/pixels/BitmapData.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/text/Font.hpp"
#include "platform/text/TextField.hpp"
#include "TestFonts.hpp"

namespace {

class PenFont : public platform::Font {
 public:
  PenFont() : Font(testfonts::kleeOnePath(), u"RavokePenFont") {}
};

// 200 UTF-16 units of story text: Japanese with a little Latin, in lines.
platform::String page() {
  const platform::String line = u"へろー、今日はいい天気ですね。Zarvo の町に雨が降る前に、少し歩きませんか？";
  platform::String text;
  while (text.size() < 200) text += line + u"\n";
  text.resize(200);
  return text;
}

void layoutAndDrawPage(benchmark::State& state) {
  platform::Font::registerFont<PenFont>();
  const platform::String text = page();
  auto holder = std::make_shared<platform::Sprite>();
  auto field = std::make_shared<platform::TextField>();
  field->setWidth(700);
  field->setHeight(150);
  field->setText(text);
  field->setTextFormat(platform::TextFormat(u"RavokePenFont", 24, 0x4D4D4D));
  holder->addChild(field);
  platform::BitmapData frame(700, 150, true, 0x00000000);
  bool other = false;
  for (auto _ : state) {
    // A new text each time, so that every pass lays the page out afresh.
    field->setText(other ? text : text.substr(0, 199));
    other = !other;
    frame.draw(*holder);
    benchmark::DoNotOptimize(field->textWidth());
  }
}
BENCHMARK(layoutAndDrawPage)->Unit(benchmark::kMicrosecond);

}  // namespace
