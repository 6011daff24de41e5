#pragma once
// The layout engine of a text field: breaks the text into lines (at "\n",
// "\r" and "\r\n", and at the field's width when it wraps), places each
// character's glyph from its format's font (or from a system font when that
// font lacks it), measures the lines, and draws them with cairo.
//
// Coordinates are the field's own: the text starts inside the 2-pixel gutter.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/String.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/text/TextFormat.hpp"

#include <cairo.h>

namespace platform {

class FontFace;

// The pixels between a field's edge and its text.
inline constexpr double textGutter = 2;

class TextLayout {
 public:
  // A run of the text [begin, end) in UTF-16 units, with a format that sets
  // every attribute.
  struct FormatRun {
    size_t begin = 0;
    size_t end = 0;
    TextFormat format;
    bool operator==(const FormatRun&) const = default;
  };

  struct Line {
    size_t begin = 0;  // UTF-16 units, the break excluded
    size_t end = 0;
    double width = 0;  // advances of the glyphs, trailing blanks excluded
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double top = 0;         // of the line box, in field coordinates
    double leftInset = 0;   // left margin, plus the indent on a paragraph's first line
    double rightInset = 0;  // right margin
    TextFormatAlign align = TextFormatAlign::LEFT;
  };

  // Lays out the text. `runs` cover the text in order; `endFormat` gives the
  // look of an empty text or of an empty last line. With `wrapWidth` above
  // zero, lines break before they grow wider than it (margins included).
  void layout(const String& text, const std::vector<FormatRun>& runs, const TextFormat& endFormat,
              double wrapWidth = 0);

  const std::vector<Line>& lines() const { return lines_; }
  // The widest line, margins included, and the height of all lines.
  double textWidth() const { return textWidth_; }
  double textHeight() const { return textHeight_; }

  // The left edge of a line's text in a field of the given width.
  double lineX(const Line& line, double fieldWidth) const;

  // Draws the text of the last layout into the cairo context, under its
  // current matrix, clipped to the field's rectangle. Colours go through the
  // colour transform before they are drawn.
  void draw(cairo_t* cairo, const ColorTransform& colorTransform, double fieldWidth, double fieldHeight) const;

 private:
  struct GlyphRun {
    size_t line = 0;
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
    FontFace* face = nullptr;
    double size = 12;
    bool bold = false;
    bool italic = false;
    uint32_t color = 0;
  };
  // One character as the line breaker sees it.
  struct Cluster {
    size_t begin;  // UTF-16 units
    size_t units;  // 1 or 2
    char32_t character;
    size_t run;      // index into the format runs
    FontFace* face;  // null for line breaks and characters nobody has
    unsigned glyph;
    double advance;
  };

  void measureLines(const std::vector<FormatRun>& runs, const TextFormat& endFormat, FontFace* endFace,
                    double wrapWidth);
  void placeGlyphs(const std::vector<FormatRun>& runs);

  std::vector<Cluster> clusters_;
  std::vector<FontFace*> runFaces_;  // the face each format run asks for
  std::vector<Line> lines_;
  std::vector<std::pair<size_t, size_t>> lineClusters_;  // [first, end) per line
  // x from the line's left edge, y the baseline in field coordinates.
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<GlyphRun> glyphRuns_;
  // Faces stay alive as long as a layout points at them.
  std::vector<std::shared_ptr<FontFace>> faces_;
  double textWidth_ = 0;
  double textHeight_ = 0;
};

}  // namespace platform
