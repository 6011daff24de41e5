/*
 * Checks TextLayout on its own: line breaking, measuring, wrapping, alignment and drawing into a
 * cairo image surface. Layout registers the pen font and lays a text with one format run over all
 * of it, with wrapWidth 0 laying it without wrapping. lay() reuses one member layout, so lines()
 * always reflects the last call. LayoutPixels draws that layout into a 200 by 100 ARGB32 surface
 * translated by (20, 10) and reads the premultiplied pixels back.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/text/Font.hpp"
#include "platform/text/TextLayout.hpp"
#include "TestFonts.hpp"

using platform::Font;
using platform::String;
using platform::TextFormat;
using platform::TextLayout;

namespace {

using testfonts::PenFont;

// Zero leading, margins and indent and left alignment, so positions and widths come from the font
// and the gutter alone.
TextFormat penFormat(double size = 24, uint32_t color = 0x000000) {
  TextFormat format(u"RavokePenFont", size, color, false, false);
  format.align = platform::TextFormatAlign::LEFT;
  format.leading = 0;
  format.leftMargin = format.rightMargin = format.indent = 0;
  return format;
}

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testfonts::kleeOnePath().empty()) << "fonts-klee is not installed";
    Font::registerFont<PenFont>();
  }

  // The run list is one {begin, end, format} run from 0 to the text's length.
  TextLayout& lay(const String& text, const TextFormat& format, double wrapWidth = 0) {
    layout.layout(text, {{0, text.size(), format}}, format, wrapWidth);
    return layout;
  }

  // Uses a layout of its own, so measuring does not replace what `layout` holds.
  double widthOf(const String& text, const TextFormat& format = penFormat()) {
    TextLayout single;
    single.layout(text, {{0, text.size(), format}}, format);
    return single.textWidth();
  }

  TextLayout layout;
};

// Line ranges exclude the break: "\r\n" is one break spanning two characters, so "cd" starts at 4,
// while "\n\r" is two breaks with an empty line between them.
TEST_F(Layout, BreaksLinesAtLineFeedsAndCarriageReturns) {
  struct Case {
    String text;
    std::vector<std::pair<size_t, size_t>> lines;  // [begin, end) of each line
  };
  const std::vector<Case> cases = {
      {u"", {{0, 0}}},
      {u"ab", {{0, 2}}},
      {u"ab\ncd", {{0, 2}, {3, 5}}},
      {u"ab\rcd", {{0, 2}, {3, 5}}},
      {u"ab\r\ncd", {{0, 2}, {4, 6}}},  // one break, not two
      {u"ab\n\rcd", {{0, 2}, {3, 3}, {4, 6}}},
      {u"ab\n\ncd", {{0, 2}, {3, 3}, {4, 6}}},
      {u"ab\n", {{0, 2}, {3, 3}}},  // an empty last line
      {u"\n", {{0, 0}, {1, 1}}},
  };
  const TextFormat format = penFormat();
  for (const Case& c : cases) {
    lay(c.text, format);
    // Checked before indexing, so a wrong line count cannot read past the end of lines().
    ASSERT_EQ(layout.lines().size(), c.lines.size()) << platform::toUtf8(c.text);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(layout.lines()[i].begin, c.lines[i].first) << platform::toUtf8(c.text) << " line " << i;
      EXPECT_EQ(layout.lines()[i].end, c.lines[i].second) << platform::toUtf8(c.text) << " line " << i;
    }
  }
}

TEST_F(Layout, MeasuresLinesFromTheFontAndTheLeading) {
  TextFormat format = penFormat(24);
  // One line's height, taken from the pen font at 24; the other heights are multiples of it.
  const double line = lay(u"A", format).textHeight();
  EXPECT_GT(line, 24);  // ascent and descent of the pen font at 24 points
  EXPECT_LT(line, 40);
  EXPECT_DOUBLE_EQ(lay(u"A\nB\nC", format).textHeight(), 3 * line);
  EXPECT_DOUBLE_EQ(lay(u"", format).textHeight(), line);  // an empty text is one empty line
  format.leading = 5;
  EXPECT_DOUBLE_EQ(lay(u"A\nB\nC", format).textHeight(), 3 * line + 2 * 5);  // not after the last line
  // Lines stack inside the gutter.
  EXPECT_DOUBLE_EQ(layout.lines()[0].top, platform::textGutter);
  // The second line starts one line height and one leading below the first: 2 + line + 5 when
  // textGutter is 2.
  EXPECT_DOUBLE_EQ(layout.lines()[1].top, platform::textGutter + line + 5);
}

TEST_F(Layout, WidthsAddUpAndFollowTheSize) {
  const double hello = widthOf(u"Hello");
  EXPECT_GT(hello, 0);
  // Widths add up to within 1e-9, so splitting a word between layouts changes nothing.
  EXPECT_NEAR(widthOf(u"He") + widthOf(u"llo"), hello, 1e-9);
  // Doubling the size doubles the width.
  EXPECT_NEAR(widthOf(u"Hello", penFormat(48)), 2 * hello, 1e-9);
  // The widest line counts; blanks at a line's end do not.
  EXPECT_NEAR(widthOf(u"Hi\nHello\nHey"), hello, 1e-9);
  EXPECT_NEAR(widthOf(u"Hello   "), hello, 1e-9);
  // Japanese text of the pen font is about one em per character.
  EXPECT_NEAR(widthOf(u"へろー"), 3 * 24, 6);
}

TEST_F(Layout, CharactersThePenFontLacksTakeRoomFromAFallbackFont) {
  // Guards the premise: if the pen font had alef, the next check would prove nothing about
  // fallback.
  ASSERT_FALSE(Font::byName(u"RavokePenFont")->hasGlyphs(u"\u05D0"));  // Hebrew alef
  EXPECT_GT(widthOf(u"\u05D0"), 5);
  // A character no font has takes no room and draws nothing (no box).
  EXPECT_EQ(widthOf(u"\U0010FFFD"), 0);
}

// Each wrapped line must fit within 150, and each line must start where the one before it ended,
// with the last ending at the text's end.
TEST_F(Layout, WrapsAtBlanksAndBetweenJapaneseCharacters) {
  const TextFormat format = penFormat(20);
  const double room = 150;
  for (const String& text : {String(u"the quick brown fox jumps over the lazy dog"),
                             String(u"へろーへろーへろーへろーへろーへろーへろー")}) {
    lay(text, format, room);
    ASSERT_GT(layout.lines().size(), 1u) << platform::toUtf8(text);
    size_t next = 0;
    for (const TextLayout::Line& line : layout.lines()) {
      EXPECT_LE(line.width, room);
      EXPECT_EQ(line.begin, next);  // nothing is lost between lines
      next = line.end;
    }
    EXPECT_EQ(next, text.size());
  }
  lay(u"the quick brown fox", format, room);
  // The blank at a break belongs to the first line, so its end and the next line's begin are the
  // same index.
  EXPECT_EQ(layout.lines()[0].end, layout.lines()[1].begin);
  // A break falls after a blank, never inside a word.
  const String text = u"the quick brown fox";
  EXPECT_EQ(text[layout.lines()[1].begin - 1], u' ');
  // One word wider than the room still shows, cut where it must be.
  lay(u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", format, room);
  EXPECT_GT(layout.lines().size(), 1u);
}

TEST_F(Layout, AlignsLinesInsideTheGutterAndMargins) {
  TextFormat format = penFormat();
  lay(u"Hi", format);
  const double width = layout.lines()[0].width;
  // Left-aligned, the line starts at the gutter, 2.
  EXPECT_EQ(layout.lineX(layout.lines()[0], 300), 2);
  format.align = platform::TextFormatAlign::RIGHT;
  lay(u"Hi", format);
  // Right: 300 minus the gutter minus the line's width.
  EXPECT_NEAR(layout.lineX(layout.lines()[0], 300), 300 - 2 - width, 0.5);
  format.align = platform::TextFormatAlign::CENTER;
  lay(u"Hi", format);
  EXPECT_NEAR(layout.lineX(layout.lines()[0], 300), (300 - width) / 2, 0.5);
  format.align = platform::TextFormatAlign::LEFT;
  format.leftMargin = 10;
  format.indent = 5;
  lay(u"Hi\nHo", format);
  // 2 for the gutter, 10 for the margin and 5 for the indent give 17; "\n" starts a paragraph, so
  // the second line is indented too.
  EXPECT_EQ(layout.lineX(layout.lines()[0], 300), 17);
  EXPECT_EQ(layout.lineX(layout.lines()[1], 300), 17);  // a new paragraph
  // textWidth adds margin and indent, 15, to the widest line, but not the gutter.
  EXPECT_NEAR(layout.textWidth(), 15 + std::max(width, layout.lines()[1].width), 1e-9);
}

// Pixels of a layout drawn straight into a cairo surface.
class LayoutPixels : public Layout {
 protected:
  // Each call makes a new surface and overwrites the member, so a test calling it more than once
  // destroys the previous one first, as the loop below does.
  void draw(const String& text, const TextFormat& format, double width, double height,
            const platform::ColorTransform& colors = {}) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
    cairo_t* cairo = cairo_create(surface);
    // Moves the field's origin to (20, 10); the pixel checks add these offsets.
    cairo_translate(cairo, 20, 10);
    lay(text, format);
    layout.draw(cairo, colors, width, height);
    cairo_destroy(cairo);
    // Flushes pending drawing before the pixel data is read.
    cairo_surface_flush(surface);
  }
  void TearDown() override {
    if (surface) cairo_surface_destroy(surface);
  }
  // Reads the row through the stride; each value is native-endian premultiplied ARGB.
  uint32_t pixel(int x, int y) const {
    auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                  y * cairo_image_surface_get_stride(surface));
    return row[x];
  }
  // Pixels with ink (premultiplied, so alpha tells coverage), and their box.
  struct Ink {
    // Extremes no drawn pixel can hold, so the first inked pixel sets the box.
    int count = 0, left = 1000, top = 1000, right = -1, bottom = -1;
    int opaque = 0;
    uint32_t opaqueColor = 0;
  };
  Ink ink() const {
    Ink found;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) {
        const uint32_t p = pixel(x, y);
        if ((p >> 24) == 0) continue;
        ++found.count;
        found.left = std::min(found.left, x);
        found.right = std::max(found.right, x);
        found.top = std::min(found.top, y);
        found.bottom = std::max(found.bottom, y);
        if ((p >> 24) == 0xFF) {
          ++found.opaque;
          // Holds the last opaque pixel seen; the tests expect all opaque ink to share one colour.
          found.opaqueColor = p;
        }
      }
    return found;
  }
  cairo_surface_t* surface = nullptr;
};

TEST_F(LayoutPixels, DrawsInkOfTheFormatColourInsideTheField) {
  draw(u"へろー 無 Hi", penFormat(24, 0x4D4D4D), 120, 40);
  const Ink found = ink();
  ASSERT_GT(found.opaque, 20);
  EXPECT_EQ(found.opaqueColor, 0xFF4D4D4Du);
  // The gutter of 2 after the translation of 20 means no ink left of x 22.
  EXPECT_GE(found.left, 20 + 2);
  EXPECT_GE(found.top, 10);
  // Ink stops at the 120 by 40 field passed to draw, offset by the translation.
  EXPECT_LT(found.right, 20 + 120);  // clipped to the field
  EXPECT_LT(found.bottom, 10 + 40);
}

// Half alpha with a red offset of 255 becomes premultiplied 0x80 alpha with 0x80 red.
TEST_F(LayoutPixels, ColoursGoThroughTheColourTransform) {
  // Black text with a red offset of 255 and half alpha becomes half-covered red.
  draw(u"無無無", penFormat(40, 0x000000), 180, 80, platform::ColorTransform(1, 1, 1, 0.5, 255, 0, 0, 0));
  const Ink found = ink();
  ASSERT_GT(found.count, 50);
  EXPECT_EQ(found.opaque, 0);
  uint32_t strongest = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) strongest = std::max(strongest, pixel(x, y));
  EXPECT_EQ(strongest >> 24, 0x80u);
  EXPECT_EQ(strongest & 0xFFFFFF, 0x800000u);  // premultiplied red
}

TEST_F(LayoutPixels, ASizeOfZeroShowsNothingAndLeavesTheContextWorking) {
  // Zero, negative and NaN sizes must all give no ink and a width of zero.
  for (double size : {0.0, -5.0, std::nan("")}) {
    draw(u"無", penFormat(size), 180, 80);
    EXPECT_EQ(ink().count, 0) << size;
    EXPECT_EQ(layout.textWidth(), 0) << size;
    // draw made a new surface, so each one is destroyed before the next round.
    cairo_surface_destroy(surface);
    surface = nullptr;
  }
  // Drawing on the same context after such a text still works.
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
  cairo_t* cairo = cairo_create(surface);
  // A size of 0 then 30 drawn on the same context: the status must stay CAIRO_STATUS_SUCCESS and
  // the second text must draw ink.
  lay(u"無", penFormat(0));
  layout.draw(cairo, {}, 180, 80);
  lay(u"無", penFormat(30));
  layout.draw(cairo, {}, 180, 80);
  EXPECT_EQ(cairo_status(cairo), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
  EXPECT_GT(ink().count, 20);
}

TEST_F(LayoutPixels, AGlyphBetweenPixelsLooksAsOnAWholePixel) {
  // A glyph drawn at a whole and at fractional offsets: each picture is the
  // first one moved by the offset rounded, pixel for pixel.
  auto drawnAt = [this](const String& text, double dx, double dy) {
    std::vector<uint32_t> pixels(200 * 100);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
    cairo_t* cairo = cairo_create(picture);
    cairo_translate(cairo, 20 + dx, 10 + dy);
    // 17.3 is a size that is not a whole number.
    lay(text, penFormat(17.3));
    layout.draw(cairo, {}, 150, 70);
    cairo_destroy(cairo);
    cairo_surface_flush(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        pixels[y * 200 + x] = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(picture))[x];
    cairo_surface_destroy(picture);
    return pixels;
  };
  for (const String text : {u"o", u"無"}) {
    const std::vector<uint32_t> whole = drawnAt(text, 0, 0);
    ASSERT_GT(std::count_if(whole.begin(), whole.end(), [](uint32_t p) { return p >> 24 != 0; }), 20);
    for (const auto& [dx, dy] : {std::pair{0.3, 0.0}, {0.45, 0.2}, {0.55, 0.0}, {0.0, 0.7}, {3.75, 2.5}}) {
      SCOPED_TRACE(testing::Message() << "offset " << dx << ", " << dy);
      const std::vector<uint32_t> moved = drawnAt(text, dx, dy);
      // Offsets round half up: 0.45 gives 0, 0.55 gives 1, 0.7 gives 1, 3.75 gives 4 and 2.5 gives
      // 3.
      const int sx = static_cast<int>(std::floor(dx + 0.5)), sy = static_cast<int>(std::floor(dy + 0.5));
      int differing = 0;
      // Rows and columns that the shift would move off the picture are skipped.
      for (int y = 0; y + sy < 100; ++y)
        for (int x = 0; x + sx < 200; ++x) differing += moved[(y + sy) * 200 + x + sx] != whole[y * 200 + x];
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST_F(LayoutPixels, FallbackCharactersDrawInk) {
  // Hebrew letters, drawn through a fallback font, must leave ink.
  draw(u"\u05D0\u05D1", penFormat(30), 180, 80);
  EXPECT_GT(ink().count, 20);
}

}  // namespace
