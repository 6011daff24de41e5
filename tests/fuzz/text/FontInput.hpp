#pragma once
// The input form of the font targets: input that starts with 0 is a whole
// font file; any other input patches a small real font (groups of a
// three-byte offset and a value), which reaches far deeper into the font
// reader than random bytes do. A font that comes of it lays out and draws.

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Bytes.hpp"
#include "platform/text/Font.hpp"
#include "platform/text/TextLayout.hpp"

namespace fuzzfont {

// DejaVu Sans Mono, found through fontconfig.
inline const platform::Bytes& realFont() {
  static const platform::Bytes bytes = [] {
    std::string path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans Mono:style=Book"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcChar8* file = nullptr;
    if (fonts && fonts->nfont > 0 && FcPatternGetString(fonts->fonts[0], FC_FILE, 0, &file) == FcResultMatch)
      path = reinterpret_cast<const char*>(file);
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::ifstream in(path, std::ios::binary);
    platform::Bytes read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (read.empty()) std::abort();  // fonts-dejavu-core is missing
    return read;
  }();
  return bytes;
}

// The font file an input stands for.
inline platform::Bytes fontBytes(const std::uint8_t* data, std::size_t size) {
  platform::Bytes bytes;
  if (data[0] == 0) {
    bytes.assign(data + 1, data + size);
  } else {
    bytes = realFont();
    for (std::size_t at = 1; at + 4 <= size; at += 4) {
      const std::size_t offset = (std::size_t{data[at]} << 16 | std::size_t{data[at + 1]} << 8 | data[at + 2]);
      bytes[offset % bytes.size()] = data[at + 3];
    }
  }
  return bytes;
}

// Registers the font, lays out and draws a text of Latin, kana and kanji
// with it, and forgets it again.
inline void layOutAndDraw(const std::shared_ptr<platform::Font>& font) {
  if (!font->hasFace()) return;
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
}

}  // namespace fuzzfont
