#pragma once
// One font file opened with FreeType, as the text engine draws it: glyph
// lookup, unscaled advances and vertical metrics, and the cairo faces that
// draw its glyphs (plain, or with synthetic bold and italic). Internal to the
// text area; the game sees `Font`.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Bytes.hpp"

typedef struct _cairo_font_face cairo_font_face_t;

namespace platform {

class FontFace {
 public:
  // Opens the face at `index` of a font file's bytes; null when FreeType
  // cannot read them or the face has no scalable outlines.
  static std::shared_ptr<FontFace> fromBytes(Bytes bytes, int index = 0);
  // A file whose face is still in use elsewhere (the same file and face,
  // unchanged since) gives that face again instead of parsing it anew.
  static std::shared_ptr<FontFace> fromFile(const std::string& path, int index = 0);

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The family name the file carries (UTF-8), empty when it has none.
  const std::string& familyName() const { return familyName_; }

  // The glyph of a character; 0 when the face lacks it.
  unsigned glyphIndex(char32_t character);
  // The advance of a glyph at `size` pixels per em.
  double advance(unsigned glyph, double size);
  // Distances above and below the baseline at `size` pixels per em.
  double ascent(double size) const { return ascent_ * size; }
  double descent(double size) const { return descent_ * size; }

  // The cairo face that draws the glyphs, with synthetic bold and italic
  // when asked; owned by this face (cairo keeps its own references).
  cairo_font_face_t* cairoFace(bool bold, bool italic);

 private:
  struct Handle;
  explicit FontFace(std::shared_ptr<Handle> handle);

  std::shared_ptr<Handle> handle_;
  std::string familyName_;
  double unitsPerEm_ = 1;
  double ascent_ = 0;   // per pixel of size
  double descent_ = 0;  // per pixel of size, positive below the baseline
  std::unordered_map<char32_t, unsigned> glyphs_;
  std::unordered_map<unsigned, double> advances_;  // font units
  cairo_font_face_t* cairoFaces_[4] = {};          // plain, bold, italic, bold italic
};

}  // namespace platform
