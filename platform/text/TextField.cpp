/*
 * Keeps a field's text, its format runs and its own format, lays them out lazily and draws them
 * through a TextFieldLayer. Setters that change the text or its look go through textChanged, which
 * marks the layout stale, reports the content change and reapplies autoSize; setters that only
 * change drawing go through assignContent. layout() rebuilds only when layoutValid_ is false, so
 * the size queries, autoSize and drawing share one layout. drawContent tries the layer first and
 * draws straight onto the target only when the layer declines.
 */
#include "platform/text/TextField.hpp"

#include <algorithm>

#include "platform/pixels/Painting.hpp"

namespace platform {

namespace {

TextFormat platformDefaultFormat() {
  TextFormat format(u"_sans", 12, 0x000000, false, false);
  // The paragraph attributes are set explicitly, so the field's own format carries a value for
  // each of them.
  format.align = TextFormatAlign::LEFT;
  format.leading = 0;
  format.leftMargin = 0;
  format.rightMargin = 0;
  format.indent = 0;
  return format;
}

}  // namespace

TextField::TextField() : defaultFormat_(platformDefaultFormat()) {}

void TextField::setText(const String& text) {
  std::vector<TextLayout::FormatRun> runs;
  // An empty text gets no run, so runs_ covers exactly the text.
  if (!text.empty()) runs.push_back({0, text.size(), defaultFormat_});
  // The same text in the same format again draws nothing new.
  if (text == text_ && runs == runs_) return;
  text_ = text;
  runs_ = std::move(runs);
  textChanged();
}

void TextField::setWordWrap(bool wordWrap) {
  if (wordWrap_ == wordWrap) return;
  wordWrap_ = wordWrap;
  textChanged();
}

void TextField::setDisplayAsPassword(bool on) {
  if (displayAsPassword_ == on) return;
  displayAsPassword_ = on;
  textChanged();
}

void TextField::setAutoSize(TextFieldAutoSize autoSize) {
  if (autoSize_ == autoSize) return;
  autoSize_ = autoSize;
  applyAutoSize();
}

void TextField::setTextColor(uint32_t color) {
  defaultFormat_.color = color;
  // Only the colour of each run changes; the other attributes of every run stay.
  for (auto& run : runs_) run.format.color = color;
  textChanged();
}

void TextField::setDefaultTextFormat(const TextFormat& format) {
  defaultFormat_.merge(format);
  // The layout is kept, so a non-empty text keeps the look it had.
  contentChanged();
  // An empty field shows its (empty) line in the new format.
  if (text_.empty()) textChanged();
}

// Example with a 5-unit text: (-1,-1) gives [0,5), (2,-1) gives [2,3), (3,10) gives [3,5), (-1,3)
// gives [0,3), and (7,2) gives the empty [2,2).
std::pair<size_t, size_t> TextField::range(int beginIndex, int endIndex) const {
  const size_t size = text_.size();
  size_t begin = beginIndex < 0 ? 0 : static_cast<size_t>(beginIndex);
  size_t end;
  if (endIndex >= 0)
    end = static_cast<size_t>(endIndex);
  else
    end = beginIndex < 0 ? size : begin + 1;
  end = std::min(end, size);
  // Begin never passes end, so every empty range comes out as begin == end.
  begin = std::min(begin, end);
  return {begin, end};
}

void TextField::setTextFormat(const TextFormat& format, int beginIndex, int endIndex) {
  const auto [begin, end] = range(beginIndex, endIndex);
  // An empty range, which includes any range on an empty text, changes nothing, not even the
  // field's own format.
  if (begin >= end) return;
  if (begin == 0 && end == text_.size()) defaultFormat_.merge(format);
  std::vector<TextLayout::FormatRun> changed;
  changed.reserve(runs_.size() + 2);
  // Joins a piece to the previous one when they touch and have equal formats; with a run [0,5) of
  // format A and a range [2,3), the pieces [0,2) A, [2,3) A+F and [3,5) A join back into one run
  // if A+F equals A.
  auto add = [&](size_t from, size_t to, TextFormat look) {
    if (from >= to) return;
    if (!changed.empty() && changed.back().end == from && changed.back().format == look)
      changed.back().end = to;
    else
      changed.push_back({from, to, std::move(look)});
  };
  for (const auto& run : runs_) {
    // The parts of the run before and after the range keep its format; add drops those that are
    // empty.
    add(run.begin, std::min(run.end, begin), run.format);
    const size_t inFrom = std::max(run.begin, begin), inTo = std::min(run.end, end);
    if (inFrom < inTo) {
      TextFormat look = run.format;
      look.merge(format);
      add(inFrom, inTo, look);
    }
    add(std::max(run.begin, end), run.end, run.format);
  }
  runs_ = std::move(changed);
  textChanged();
}

TextFormat TextField::getTextFormat(int beginIndex, int endIndex) const {
  const auto [begin, end] = range(beginIndex, endIndex);
  if (begin >= end) return defaultFormat_;
  std::optional<TextFormat> common;
  for (const auto& run : runs_) {
    if (run.end <= begin || run.begin >= end) continue;
    // After the loop, common holds only the attributes equal in every run overlapping the range; a
    // bold run next to a non-bold run leaves bold unset.
    if (!common)
      common = run.format;
    else
      common->keepCommon(run.format);
  }
  return common.value_or(defaultFormat_);
}

void TextField::setFieldWidth(double width) {
  assignContent(width_, std::max(0.0, width));
  // Only wrapped lines depend on the width, so an unwrapped layout is kept.
  if (wordWrap_) layoutValid_ = false;
  applyAutoSize();
}

// The height does not change the layout, so the layout stays valid.
void TextField::setFieldHeight(double height) { assignContent(height_, std::max(0.0, height)); }

double TextField::textWidth() const { return layout().textWidth(); }
double TextField::textHeight() const { return layout().textHeight(); }
int TextField::numLines() const { return static_cast<int>(layout().lines().size()); }

void TextField::textChanged() {
  layoutValid_ = false;
  contentChanged();
  applyAutoSize();
}

void TextField::applyAutoSize() {
  if (autoSize_ == TextFieldAutoSize::NONE) return;
  const TextLayout& laid = layout();
  // The height fits the text plus the gutter at top and bottom; with a 2-pixel gutter, a text 14
  // high gives a field 18 high.
  assignContent(height_, laid.textHeight() + 2 * textGutter);
  // A wrapping field keeps its width, since its lines break at it.
  if (wordWrap_) return;
  const double width = laid.textWidth() + 2 * textGutter;
  // Measured before the width is assigned: growing from 100 to 140 gives 40, so CENTER moves the
  // field 20 left and RIGHT 40 left; a shrink gives a negative value and moves it right.
  const double grown = width - width_;
  assignContent(width_, width);
  if (autoSize_ == TextFieldAutoSize::CENTER)
    setX(x() - grown / 2);
  else if (autoSize_ == TextFieldAutoSize::RIGHT)
    setX(x() - grown);
}

const TextLayout& TextField::layout() const {
  if (!layoutValid_) {
    // The wrap width leaves out the gutter on both sides; it is 0 when the field does not wrap.
    const double wrapWidth = wordWrap_ ? width_ - 2 * textGutter : 0;
    if (displayAsPassword_)
      layout_.layout(String(text_.size(), u'*'), runs_, defaultFormat_, wrapWidth);
    else
      layout_.layout(text_, runs_, defaultFormat_, wrapWidth);
    layoutValid_ = true;
  }
  return layout_;
}

bool TextField::drawsExactlyUnderPixelClip(const Matrix& toTarget) const {
  const bool drawsNothing = text_.empty() && !background_ && !border_;
  // A field that draws nothing counts as exact; any other field is exact only when its layer takes
  // the drawing.
  return drawsNothing || TextFieldLayer::takes(toTarget, drawnBounds());
}

Rectangle TextField::drawnBounds() const {
  if (background_ || border_ || text_.empty()) return contentBounds();
  const TextLayout& laid = layout();
  const auto& lines = laid.lines();
  // The spare space is the last line's full height.
  const double spare = lines.empty() ? 0 : lines.back().ascent + lines.back().descent + lines.back().leading;
  return {0, 0, width_, std::min(height_, textGutter + laid.textHeight() + spare)};
}

void TextField::drawContent(const RenderState& state) const {
  const auto drawWhole = [&](cairo_t* cairo) { drawWholeInto(cairo, state.colorTransform); };
  // The layer returns false only when it drew nothing, so drawing whole here never draws the field
  // twice.
  if (!layer_.draw(state.cairo, state.matrix, state.colorTransform, drawnContentStamp(), drawnBounds(), drawWhole)) {
    drawWhole(state.cairo);
  }
}

void TextField::drawWholeInto(cairo_t* cairo, const ColorTransform& colorTransform) const {
  if (background_ && width_ > 0 && height_ > 0) {
    cairo_save(cairo);
    setSourceColor(cairo, backgroundColor_, 1, colorTransform);
    cairo_rectangle(cairo, 0, 0, width_, height_);
    cairo_fill(cairo);
    cairo_restore(cairo);
  }
  // The text comes between background and border, so the border lies over any glyph that reaches
  // the edge.
  layout().draw(cairo, colorTransform, width_, height_);
  if (border_ && width_ > 0 && height_ > 0) {
    cairo_save(cairo);
    setSourceColor(cairo, borderColor_, 1, colorTransform);
    cairo_set_line_width(cairo, 1);
    // The half-pixel offset centres the 1-pixel line on a pixel row and column, and the size less
    // one keeps it inside the field.
    cairo_rectangle(cairo, 0.5, 0.5, std::max(0.0, width_ - 1), std::max(0.0, height_ - 1));
    cairo_stroke(cairo);
    cairo_restore(cairo);
  }
}

}  // namespace platform
