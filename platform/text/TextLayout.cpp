/*
 * Turns a UTF-16 text and its format runs into lines of placed glyphs, then draws them with cairo.
 * layout() first builds one cluster per character, holding its run, face, glyph and advance.
 * measureLines() then cuts the clusters into lines and stacks them, and placeGlyphs() groups each
 * line's glyphs into runs of one look. Each layout rebuilds clusters_, lines_, lineClusters_,
 * glyphs_ and glyphRuns_ in that order, and each later step indexes the earlier ones. draw() and
 * lineX() only read this state and apply alignment from the field width given at draw time.
 */
#include "platform/text/TextLayout.hpp"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "platform/text/Font.hpp"
#include "platform/text/FontFace.hpp"
#include "platform/text/SystemFonts.hpp"

namespace platform {

namespace {

// Marks "no index": no break point yet in measureLines, and no line translated yet in draw.
constexpr size_t none = static_cast<size_t>(-1);

bool isLineBreak(char32_t character) { return character == u'\n' || character == u'\r'; }

bool isBlank(char32_t character) { return character == u' ' || character == u'\t' || character == 0x3000; }

// Characters between which a line may break without a blank: the scripts
// written without spaces.
bool isIdeographic(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Characters that show nothing and need no font.
bool isInvisible(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x200B || c == 0xFEFF; }

// The size a format asks for. A size of zero or less (or no number) shows
// nothing: cairo would take it as a broken matrix and stop drawing the whole
// frame.
double sizeOf(const TextFormat& format) {
  // An unset size means 12 points.
  const double size = format.size.value_or(12);
  return std::isfinite(size) && size > 0 ? size : 0;
}

// A registered Font that has a face wins; otherwise the name is looked up as a system family by
// its UTF-8 form, and the caller copes with a null result.
std::shared_ptr<FontFace> faceForName(const String& name) {
  if (std::shared_ptr<Font> font = Font::byName(name); font && font->face()) return font->face();
  return SystemFonts::family(toUtf8(name));
}

cairo_font_options_t* fontOptions() {
  // Made once on first use and shared by every draw after that.
  static cairo_font_options_t* options = [] {
    cairo_font_options_t* made = cairo_font_options_create();
    cairo_font_options_set_antialias(made, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(made, CAIRO_HINT_STYLE_SLIGHT);
    // The layout places every glyph itself.
    cairo_font_options_set_hint_metrics(made, CAIRO_HINT_METRICS_OFF);
    return made;
  }();
  return options;
}

}  // namespace

// Rebuilds all layout state from scratch, so nothing from an earlier layout survives except
// through the arguments.
void TextLayout::layout(const String& text, const std::vector<FormatRun>& givenRuns, const TextFormat& endFormat,
                        double wrapWidth) {
  clusters_.clear();
  faces_.clear();

  // A text without runs is all in the end format.
  std::vector<FormatRun> ownRuns;
  const std::vector<FormatRun>* runs = &givenRuns;
  // With an empty text this run is [0, 0), which still lets the end format give the single empty
  // line its font and metrics.
  if (givenRuns.empty()) {
    ownRuns.push_back({0, text.size(), endFormat});
    runs = &ownRuns;
  }

  // Collects each face once in faces_, which owns it, and hands out the raw pointer that clusters
  // and glyph runs store; a null face is not kept and comes back as null.
  auto keep = [this](const std::shared_ptr<FontFace>& face) {
    if (face && std::find(faces_.begin(), faces_.end(), face) == faces_.end()) faces_.push_back(face);
    return face.get();
  };
  runFaces_.assign(runs->size(), nullptr);
  // An unset font falls back to the name "_sans".
  for (size_t r = 0; r < runs->size(); ++r) runFaces_[r] = keep(faceForName((*runs)[r].format.font.value_or(u"_sans")));
  FontFace* endFace = keep(faceForName(endFormat.font.value_or(u"_sans")));

  size_t run = 0;
  for (size_t i = 0; i < text.size();) {
    char32_t character = text[i];
    size_t units = 1;
    // A high surrogate followed by a low one forms a single character of two units, e.g. 0xD83D
    // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; a lone surrogate stays one unit with
    // its own value.
    if (character >= 0xD800 && character <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      character = 0x10000 + ((character - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    while (run + 1 < runs->size() && (*runs)[run].end <= i) ++run;
    // Starts with no face, glyph 0 and advance 0, which line breaks, invisible characters and
    // unfound glyphs keep, so they take no width and draw nothing.
    Cluster cluster{i, units, character, run, nullptr, 0, 0};
    if (!isLineBreak(character) && !isInvisible(character)) {
      // A tab takes the place of a space.
      const char32_t drawn = character == u'\t' ? char32_t(u' ') : character;
      FontFace* face = runFaces_[run];
      unsigned glyph = face ? face->glyphIndex(drawn) : 0;
      // Glyph index 0 is taken to mean the run's face lacks the character, so a system fallback
      // face is asked for it instead.
      if (glyph == 0) {
        face = nullptr;
        if (std::shared_ptr<FontFace> fallback = SystemFonts::fallbackFor(drawn)) {
          glyph = fallback->glyphIndex(drawn);
          face = keep(fallback);
        }
      }
      // A size of 0 from sizeOf leaves the cluster faceless, so text at a broken size vanishes and
      // takes no width.
      if (face && glyph != 0 && sizeOf((*runs)[run].format) > 0) {
        cluster.face = face;
        cluster.glyph = glyph;
        cluster.advance = face->advance(glyph, sizeOf((*runs)[run].format));
      }
    }
    clusters_.push_back(cluster);
    i += units;
  }

  // Lines must be measured before glyphs are placed, because placeGlyphs reads lines_ and
  // lineClusters_.
  measureLines(*runs, endFormat, endFace, wrapWidth);
  placeGlyphs(*runs);
}

void TextLayout::measureLines(const std::vector<FormatRun>& runs, const TextFormat& endFormat, FontFace* endFace,
                              double wrapWidth) {
  lines_.clear();
  lineClusters_.clear();
  textWidth_ = 0;
  textHeight_ = 0;

  // Ascent and descent of a format's own font: characters from a fallback
  // font do not move the lines, so a page keeps its place as it is typed.
  auto metricsOf = [](const TextFormat& format, FontFace* face) {
    const double size = sizeOf(format);
    // Without a face the box is split 80/20: size 12 gives ascent 9.6 and descent 2.4.
    return std::pair<double, double>(face ? face->ascent(size) : size * 0.8, face ? face->descent(size) : size * 0.2);
  };
  std::vector<std::pair<double, double>> runMetrics;
  runMetrics.reserve(runs.size());
  for (size_t r = 0; r < runs.size(); ++r) runMetrics.push_back(metricsOf(runs[r].format, runFaces_[r]));

  // True for the first line and after each line break; pushLine clears it, so the indent applies
  // only to a paragraph's first line, never to a wrapped continuation.
  bool paragraphStart = true;
  auto insetsOf = [](const TextFormat& format, bool first) {
    return std::pair<double, double>(format.leftMargin.value_or(0) + (first ? format.indent.value_or(0) : 0),
                                     format.rightMargin.value_or(0));
  };

  // Adds the line of clusters [first, end); `look` is the format of an empty
  // line, `begin`/`finish` its place in the text.
  auto pushLine = [&](size_t first, size_t end, size_t begin, size_t finish, const TextFormat& emptyLook,
                      std::pair<double, double> emptyMetrics) {
    Line line;
    line.begin = begin;
    line.end = finish;
    // A line takes its insets and alignment from the format of its first cluster, or from the
    // given look when it is empty.
    const TextFormat& paragraph = first < end ? runs[clusters_[first].run].format : emptyLook;
    std::tie(line.leftInset, line.rightInset) = insetsOf(paragraph, paragraphStart);
    line.align = paragraph.align.value_or(TextFormatAlign::LEFT);
    double width = 0;
    for (size_t k = first; k < end; ++k) {
      width += clusters_[k].advance;
      // The width grows only at a non-blank, so trailing blanks hang outside it while leading ones
      // count: "ab  " with advances 5, 5, 3, 3 measures 10.
      if (!isBlank(clusters_[k].character)) line.width = width;
      // Metrics come from each cluster's run, invisible ones included, so the tallest format on
      // the line sets its box and leading.
      const auto& metrics = runMetrics[clusters_[k].run];
      line.ascent = std::max(line.ascent, metrics.first);
      line.descent = std::max(line.descent, metrics.second);
      line.leading = std::max(line.leading, runs[clusters_[k].run].format.leading.value_or(0));
    }
    // An empty line has no clusters to measure, so it takes the metrics and leading of the format
    // around its break.
    if (first == end) {
      line.ascent = emptyMetrics.first;
      line.descent = emptyMetrics.second;
      line.leading = emptyLook.leading.value_or(0);
    }
    lines_.push_back(line);
    lineClusters_.emplace_back(first, end);
    paragraphStart = false;
  };

  const size_t count = clusters_.size();
  size_t start = 0;
  size_t breakAt = none;
  double x = 0;
  for (size_t k = 0; k < count; ++k) {
    const Cluster& cluster = clusters_[k];
    if (isLineBreak(cluster.character)) {
      const TextFormat& look = runs[cluster.run].format;
      // The break itself is excluded: the line ends at the break's own position, and an empty line
      // starts there too.
      pushLine(start, k, start < k ? clusters_[start].begin : cluster.begin, cluster.begin, look,
               runMetrics[cluster.run]);
      // "\r\n" counts as one break by skipping the "\n".
      if (cluster.character == u'\r' && k + 1 < count && clusters_[k + 1].character == u'\n') ++k;
      start = k + 1;
      x = 0;
      breakAt = none;
      paragraphStart = true;
      continue;
    }
    if (wrapWidth > 0) {
      // A line may break just before an ideograph, but not before the line's first cluster.
      if (isIdeographic(cluster.character) && k > start) breakAt = k;
      // The room is computed from the format of the line's first cluster, so a run change mid-line
      // does not change the width available.
      const auto insets = insetsOf(runs[clusters_[start].run].format, paragraphStart);
      const double room = wrapWidth - insets.first - insets.second;
      // Only a cluster after the first one on the line can overflow, so a single over-wide cluster
      // still gets a line of its own; blanks never overflow and hang past the edge instead.
      if (k > start && x + cluster.advance > room && !isBlank(cluster.character)) {
        // Cuts at the last break point if there is one, or else just before the overflowing
        // cluster. With room 20 and advances of 5, "ab cd" breaks at d into "ab " and "cd".
        const size_t cut = breakAt != none && breakAt > start ? breakAt : k;
        pushLine(start, cut, clusters_[start].begin, clusters_[cut].begin, runs[clusters_[cut].run].format,
                 runMetrics[clusters_[cut].run]);
        start = cut;
        x = 0;
        // The clusters carried onto the new line, [cut, k), already take this much width before
        // the current cluster is added.
        for (size_t j = cut; j < k; ++j) x += clusters_[j].advance;
        breakAt = none;
      }
      // A line may break after a blank or an ideograph.
      if (isBlank(cluster.character) || isIdeographic(cluster.character)) breakAt = k + 1;
    }
    x += cluster.advance;
  }
  // The text's end is taken from the last cluster, so a trailing lone surrogate still counts its
  // one unit.
  const size_t textEnd = count ? clusters_.back().begin + clusters_.back().units : 0;
  // The last line is always pushed, so an empty text or a text ending in a break has a final empty
  // line in the end format.
  pushLine(start, count, start < count ? clusters_[start].begin : textEnd, textEnd, endFormat,
           metricsOf(endFormat, endFace));

  // Lines stack down from the gutter. Each top adds the box and leading of the line above, but the
  // height leaves out the gutter and the last line's leading. Two faceless 12-point lines with
  // leading 2 give a height of 12 + 2 + 12 = 26.
  double top = textGutter;
  for (size_t i = 0; i < lines_.size(); ++i) {
    Line& line = lines_[i];
    line.top = top;
    const double box = line.ascent + line.descent;
    top += box + line.leading;
    textHeight_ += box + (i + 1 < lines_.size() ? line.leading : 0);
    // The width counts each line's insets, so margins and indent widen the text.
    textWidth_ = std::max(textWidth_, line.width + line.leftInset + line.rightInset);
  }
}

void TextLayout::placeGlyphs(const std::vector<FormatRun>& runs) {
  glyphs_.clear();
  glyphRuns_.clear();
  for (size_t l = 0; l < lines_.size(); ++l) {
    const Line& line = lines_[l];
    // Whole-pixel baselines keep the strokes of the pen font sharp.
    const double baseline = std::round(line.top + line.ascent);
    // Glyph x is measured from the line's own left edge; draw adds the alignment offset later.
    double x = 0;
    for (size_t k = lineClusters_[l].first; k < lineClusters_[l].second; ++k) {
      const Cluster& cluster = clusters_[k];
      if (cluster.face) {
        const TextFormat& format = runs[cluster.run].format;
        const double size = sizeOf(format);
        const bool bold = format.bold.value_or(false);
        const bool italic = format.italic.value_or(false);
        // The alpha byte is dropped here, so only the colour transform decides opacity.
        const uint32_t color = format.color.value_or(0) & 0xFFFFFF;
        GlyphRun* current = glyphRuns_.empty() ? nullptr : &glyphRuns_.back();
        // A new glyph run starts whenever the line, face, size, style or colour changes, so each
        // run can be drawn with one source and font setting.
        if (!current || current->line != l || current->face != cluster.face || current->size != size ||
            current->bold != bold || current->italic != italic || current->color != color) {
          glyphRuns_.push_back({l, glyphs_.size(), 0, cluster.face, size, bold, italic, color});
          current = &glyphRuns_.back();
        }
        // The glyphs of a run sit next to each other in glyphs_, starting at firstGlyph.
        glyphs_.push_back({cluster.glyph, x, baseline});
        ++current->glyphCount;
      }
      x += cluster.advance;
    }
  }
}

double TextLayout::lineX(const Line& line, double fieldWidth) const {
  const double room = fieldWidth - 2 * textGutter - line.leftInset - line.rightInset;
  double x = textGutter + line.leftInset;
  if (line.align == TextFormatAlign::CENTER)
    x += (room - line.width) / 2;
  else if (line.align == TextFormatAlign::RIGHT)
    x += room - line.width;
  return std::round(x);
}

void TextLayout::draw(cairo_t* cairo, const ColorTransform& colorTransform, double fieldWidth,
                      double fieldHeight) const {
  // Does nothing without glyphs or with an empty field, so no cairo state is touched.
  if (glyphRuns_.empty() || fieldWidth <= 0 || fieldHeight <= 0) return;
  cairo_save(cairo);
  cairo_rectangle(cairo, 0, 0, fieldWidth, fieldHeight);
  cairo_clip(cairo);
  cairo_set_font_options(cairo, fontOptions());
  std::vector<cairo_glyph_t> placed;
  size_t shownLine = none;
  // Glyph runs are ordered by line, so each line's translation is set up once and undone when the
  // next line begins.
  for (const GlyphRun& run : glyphRuns_) {
    // The colour enters the transform fully opaque; a run whose alpha comes out as 0 is skipped.
    const uint32_t argb = colorTransform.apply(0xFF000000u | run.color);
    const unsigned alpha = argb >> 24;
    if (alpha == 0) continue;
    if (run.line != shownLine) {
      if (shownLine != none) cairo_restore(cairo);
      cairo_save(cairo);
      cairo_translate(cairo, lineX(lines_[run.line], fieldWidth), 0);
      shownLine = run.line;
    }
    cairo_set_source_rgba(cairo, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          alpha / 255.0);
    cairo_set_font_face(cairo, run.face->cairoFace(run.bold, run.italic));
    cairo_set_font_size(cairo, run.size);
    // Each glyph starts on a whole pixel of the picture: cairo 1.16 rounds
    // the origins so, newer cairo draws glyphs at quarter pixels. Rounded
    // here, the text comes out the same from either, on every system.
    placed.assign(glyphs_.begin() + static_cast<std::ptrdiff_t>(run.firstGlyph),
                  glyphs_.begin() + static_cast<std::ptrdiff_t>(run.firstGlyph + run.glyphCount));
    for (cairo_glyph_t& glyph : placed) {
      // Rounding is done in device space, so it follows the current matrix's scale and offset, and
      // the glyph is then mapped back.
      cairo_user_to_device(cairo, &glyph.x, &glyph.y);
      glyph.x = std::floor(glyph.x + 0.5);
      glyph.y = std::floor(glyph.y + 0.5);
      cairo_device_to_user(cairo, &glyph.x, &glyph.y);
    }
    cairo_show_glyphs(cairo, placed.data(), static_cast<int>(placed.size()));
  }
  // Closes the last line's save before the outer one that holds the clip.
  if (shownLine != none) cairo_restore(cairo);
  cairo_restore(cairo);
}

}  // namespace platform
