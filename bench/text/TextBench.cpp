// The typewriter lays out and draws its page again on every pass: a page of
// about 200 characters in a 700 x 150 field must stay well under 1 ms.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include "platform/text/Font.hpp"
#include "platform/text/TextLayout.hpp"
#include "TestFonts.hpp"

namespace {

class PenFont : public platform::Font {
 public:
  PenFont() : Font(testfonts::kleeOnePath(), u"RavokePenFont") {}
};

// 200 UTF-16 units of story text: Japanese with a little Latin, four lines.
platform::String page() {
  const platform::String line = u"へろー、今日はいい天気ですね。Zarvo の町に雨が降る前に、少し歩きませんか？";
  platform::String text;
  while (text.size() < 200) text += line + u"\n";
  text.resize(200);
  return text;
}

void layoutAndDrawPage(benchmark::State& state) {
  platform::Font::registerFont<PenFont>();
  platform::TextFormat format(u"RavokePenFont", 24, 0x4D4D4D, false, false);
  const platform::String text = page();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 700, 150);
  cairo_t* cairo = cairo_create(surface);
  platform::TextLayout layout;
  for (auto _ : state) {
    layout.layout(text, {{0, text.size(), format}}, format);
    layout.draw(cairo, {}, 700, 150);
    benchmark::DoNotOptimize(layout.textWidth());
  }
  cairo_surface_flush(surface);
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
}
BENCHMARK(layoutAndDrawPage)->Unit(benchmark::kMicrosecond);

}  // namespace
