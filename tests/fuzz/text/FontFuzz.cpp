// Font files come from the game's working folder: any bytes must end in a
// font without a face or in a font that lays out and draws, never in a crash.

#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "platform/text/Font.hpp"
#include "platform/text/TextLayout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto font = platform::Font::fromBytes(platform::Bytes(data, data + size), u"Fuzzed");
  if (!font->hasFace()) return 0;
  platform::Font::registerFont(font);
  platform::TextFormat format(u"Fuzzed", 24, 0x000000, false, false);
  const platform::String text = u"Ag へろー\n無";
  platform::TextLayout layout;
  layout.layout(text, {{0, text.size(), format}}, format);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 32);
  cairo_t* cairo = cairo_create(surface);
  layout.draw(cairo, {}, 64, 32);
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
  platform::Font::clearRegistry();
  return 0;
}
