#pragma once
// A box of text on the display list.
//
// The field has a size of its own (100 x 100 by default) that the text does
// not change unless autoSize asks; text is drawn 2 pixels inside its edges
// (the gutter) and clipped to it. Lines break at "\n", "\r" and "\r\n", and
// at the field's width when wordWrap is on.
//
// Formats: the field keeps its own format (defaultTextFormat; at first a
// system sans font, 12 points, black) and a format for each character.
// Assigning `text` gives the whole new text the field's own format.
// setTextFormat over a range changes the attributes the format sets on the
// characters of that range; over the whole text (the default range) it also
// merges them into the field's own format, so that text assigned later keeps
// them. On an empty field it applies nothing.
//
// For the renderer: cairo gives some glyph pixels differently under a clip
// that cuts near them, scaled or not, so a field is drawn whole into a layer
// of its own (TextFieldLayer.hpp) and laid from there, which is exact under
// any whole-pixel clip. Only a field too large for a layer is drawn straight
// on the target, and is then drawn whole wherever the damage touches it.

#include <cstdint>
#include <vector>

#include "platform/core/String.hpp"
#include "platform/display/InteractiveObject.hpp"
#include "platform/text/TextFieldLayer.hpp"
#include "platform/text/TextFormat.hpp"
#include "platform/text/TextLayout.hpp"

namespace platform {

enum class TextFieldType { DYNAMIC, INPUT };
enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

class TextField : public InteractiveObject {
 public:
  TextField();

  const String& text() const { return text_; }
  void setText(const String& text);
  // In UTF-16 units.
  int length() const { return static_cast<int>(text_.size()); }

  // The field keeps these for the game; an input field takes no typing yet.
  TextFieldType type() const { return type_; }
  void setType(TextFieldType type) { type_ = type; }
  bool selectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  // Line breaks in the text show whether or not the field is multiline.
  bool multiline() const { return multiline_; }
  void setMultiline(bool multiline) { multiline_ = multiline; }

  // A filled background and a 1-pixel border around the field, off by
  // default; colours are 0xRRGGBB.
  bool background() const { return background_; }
  void setBackground(bool on) { assignContent(background_, on); }
  uint32_t backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(uint32_t color) { assignContent(backgroundColor_, color & 0xFFFFFF); }
  bool border() const { return border_; }
  void setBorder(bool on) { assignContent(border_, on); }
  uint32_t borderColor() const { return borderColor_; }
  void setBorderColor(uint32_t color) { assignContent(borderColor_, color & 0xFFFFFF); }
  // Shows one "*" for each UTF-16 unit of the text.
  bool displayAsPassword() const { return displayAsPassword_; }
  void setDisplayAsPassword(bool on);

  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool wordWrap);
  // NONE keeps the size; LEFT, CENTER and RIGHT fit the size to the text
  // (only the height when the field wraps), keeping the left edge, the
  // middle or the right edge where it was.
  TextFieldAutoSize autoSize() const { return autoSize_; }
  void setAutoSize(TextFieldAutoSize autoSize);

  // The colour of the field's own format; setting it colours the whole text.
  uint32_t textColor() const { return defaultFormat_.color.value_or(0); }
  void setTextColor(uint32_t color);

  // The text's extent, the gutter excluded.
  double textWidth() const;
  double textHeight() const;
  int numLines() const;

  TextFormat defaultTextFormat() const { return defaultFormat_; }
  // Changes the format of text assigned from now on; the text shown keeps
  // its look.
  void setDefaultTextFormat(const TextFormat& format);

  // A range is [beginIndex, endIndex) in UTF-16 units; -1 for both means the
  // whole text, a begin alone the one character there.
  void setTextFormat(const TextFormat& format, int beginIndex = -1, int endIndex = -1);
  // The attributes shared by every character of the range; the field's own
  // format for an empty range.
  TextFormat getTextFormat(int beginIndex = -1, int endIndex = -1) const;

  // The field's own size, before any scaling. Setting the width or height
  // of a text field sets this size (it does not scale the field, as it would
  // for other display objects); width() and height() give it under the
  // field's scale as for any display object, also when called through a
  // plain DisplayObject.
  double fieldWidth() const { return width_; }
  double fieldHeight() const { return height_; }
  void setFieldWidth(double width);
  void setFieldHeight(double height);
  void setWidth(double width) override { setFieldWidth(width); }
  void setHeight(double height) override { setFieldHeight(height); }

  // The display list's view: the text drawn clipped to the field, whose
  // whole rectangle takes the mouse.
  void drawContent(const RenderState& state) const override;
  Rectangle contentBounds() const override { return {0, 0, width_, height_}; }
  bool hitTestContent(double x, double y) const override { return contentBounds().contains(x, y); }
  // Everything is drawn clipped to the field.
  double drawReach() const override { return 0; }
  bool drawsExactlyUnderPixelClip(const Matrix& toTarget) const override;
  // Where, in the field's own units, drawContent may draw: the whole field
  // with a background or a border, else only the top of it that holds the
  // lines, with a line's height to spare below them for glyphs that reach
  // out of their line (what is drawn is clipped to the field).
  Rectangle drawnBounds() const;
  // How many times the field was drawn into its layer, for tests.
  long long layersMade() const { return layer_.made(); }

 private:
  // The range [begin, end) a call names, cut to the text.
  std::pair<size_t, size_t> range(int beginIndex, int endIndex) const;
  void textChanged();
  // Sets a field that changes what is drawn.
  template <typename T, typename U>
  void assignContent(T& field, const U& value) {
    if (field == value) return;
    field = value;
    contentChanged();
  }
  void applyAutoSize();
  const TextLayout& layout() const;
  // The background, the text and the border, in the field's own units.
  void drawWholeInto(cairo_t* cairo, const ColorTransform& colorTransform) const;

  String text_;
  TextFormat defaultFormat_;
  std::vector<TextLayout::FormatRun> runs_;  // cover the text, in order
  TextFieldType type_ = TextFieldType::DYNAMIC;
  bool selectable_ = true;
  bool multiline_ = false;
  bool wordWrap_ = false;
  bool background_ = false;
  uint32_t backgroundColor_ = 0xFFFFFF;
  bool border_ = false;
  uint32_t borderColor_ = 0x000000;
  bool displayAsPassword_ = false;
  TextFieldAutoSize autoSize_ = TextFieldAutoSize::NONE;
  double width_ = 100;
  double height_ = 100;
  mutable TextLayout layout_;
  mutable bool layoutValid_ = false;
  mutable TextFieldLayer layer_;
};

}  // namespace platform
