/*
 * Builds fonts from a file or from bytes through FontFace, names each one by the given name or
 * else by the family name the face carries, and keeps a process-wide registry that text lookups
 * search by that name. Every registry call holds the registry's mutex.
 */
#include "platform/text/Font.hpp"

#include <algorithm>
#include <mutex>

#include "platform/text/FontFace.hpp"

namespace platform {

namespace {

// One list for the whole process; names stay unique because registerFont removes an equal name
// before appending.
struct Registry {
  std::mutex lock;
  std::vector<std::shared_ptr<Font>> fonts;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// Code points of a UTF-16 text; a lone surrogate stands for itself.
template <class Visit>
void forEachCharacter(const String& text, Visit visit) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    // A high surrogate followed by a low one makes one code point: 0xD83D 0xDE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    // The visitor returns false to stop the walk early.
    if (!visit(unit)) return;
  }
}

}  // namespace

Font::Font(const std::string& path, const String& name) { load(path, name); }

Font::~Font() = default;

void Font::load(const std::string& path, const String& name) {
  fontPath_ = path;
  fontName_ = name;
  face_ = FontFace::fromFile(path);
}

std::shared_ptr<Font> Font::fromFile(const std::string& path, const String& name) {
  auto font = std::make_shared<Font>(path, name);
  // The family name needs the face, so it is read only after construction has loaded the file.
  if (name.empty()) font->fontName_ = font->familyName();
  return font;
}

std::shared_ptr<Font> Font::fromBytes(Bytes bytes, const String& name) {
  auto font = std::make_shared<Font>();
  font->face_ = FontFace::fromBytes(std::move(bytes));
  font->fontName_ = name.empty() ? font->familyName() : name;
  return font;
}

String Font::familyName() const { return face_ ? fromUtf8(face_->familyName()) : String(); }

bool Font::hasGlyphs(const String& text) const {
  if (!face_) return text.empty();
  bool all = true;
  forEachCharacter(text, [&](char32_t character) {
    // Glyph 0 means missing; the walk stops at the first missing character, and empty text stays
    // true.
    all = face_->glyphIndex(character) != 0;
    return all;
  });
  return all;
}

void Font::registerFont(std::shared_ptr<Font> font) {
  if (!font) return;
  Registry& store = registry();
  std::lock_guard<std::mutex> hold(store.lock);
  // A replaced name moves to the end of the registration order.
  std::erase_if(store.fonts, [&](const std::shared_ptr<Font>& known) { return known->fontName() == font->fontName(); });
  store.fonts.push_back(std::move(font));
}

std::shared_ptr<Font> Font::byName(const String& name) {
  Registry& store = registry();
  std::lock_guard<std::mutex> hold(store.lock);
  for (const auto& font : store.fonts)
    if (font->fontName() == name) return font;
  return nullptr;
}

std::vector<std::shared_ptr<Font>> Font::enumerateFonts() {
  Registry& store = registry();
  std::lock_guard<std::mutex> hold(store.lock);
  // A copy, so callers iterate without holding the lock.
  return store.fonts;
}

void Font::clearRegistry() {
  Registry& store = registry();
  std::lock_guard<std::mutex> hold(store.lock);
  store.fonts.clear();
}

}  // namespace platform
