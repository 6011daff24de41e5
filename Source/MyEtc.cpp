/*
 * Static helpers for text and widgets. getStageFont feeds createTextField, which in turn feeds
 * createSprite and both button builders. The builders render the label into four bitmaps and wrap
 * them in a SimpleButton. getImage checks that a file exists before loading it, falling back to
 * "star.png". TextSplitAt trims and splits text while recording where each piece begins, and
 * TextSplit keeps only the pieces.
 */
#include "MyEtc.hpp"

#include <cmath>

#include "SaveAndLoad.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/text/Font.hpp"

using platform::Bitmap;
using platform::BitmapData;
using platform::ColorTransform;
using platform::Matrix;
using platform::String;
using platform::TextField;
using platform::TextFormat;

platform::TextFormat MyEtc::getStageFont() {
  TextFormat format;
  // Only the font's name is copied into the format; size and colour are left to the caller.
  if (std::shared_ptr<platform::Font> font = platform::Assets::getFont(stageFont, true)) format.font = font->fontName();
  return format;
}

std::shared_ptr<TextField> MyEtc::createTextField(const std::optional<String>& text, int size, uint32_t color,
                                                  std::optional<double> width, std::optional<double> height) {
  // An absent text is treated as empty.
  const String shown = text.value_or(String());
  auto field = std::make_shared<TextField>();
  TextFormat format = getStageFont();
  format.size = size;
  format.color = color;
  // Width and height are set only when given; otherwise the field keeps the platform's default
  // size.
  if (width) field->setWidth(*width);
  if (height) field->setHeight(*height);
  field->setType(platform::TextFieldType::DYNAMIC);
  field->setSelectable(false);
  field->setWordWrap(false);
  if (!shown.empty()) field->setText(shown);
  // Over the whole text held now; on an empty field this applies nothing.
  field->setTextFormat(format);
  return field;
}

std::shared_ptr<platform::Sprite> MyEtc::createSprite(int width, int height, std::optional<uint32_t> color,
                                                      const std::optional<String>& text, int size) {
  const String shown = text.value_or(String());
  auto sprite = std::make_shared<platform::Sprite>();
  // The coloured bitmap fills width x height; without a colour the sprite has no background child
  // at all.
  if (color) sprite->addChild(std::make_shared<Bitmap>(std::make_shared<BitmapData>(width, height, true, *color)));
  if (!shown.empty()) {
    // The field is always black and 800 x 30, whatever the sprite's size; only the point size
    // passes through.
    auto field = createTextField(shown, size, 0xFF000000, 800, 30);
    field->setName(u"text");
    sprite->addChild(field);
  }
  return sprite;
}

namespace {

// Recolours the whole label the way the states ask: read, change, apply.
void recolour(TextField& label, uint32_t color) {
  // The format read back covers the whole text, so changing only its colour keeps the font and
  // size.
  TextFormat format = label.getTextFormat();
  format.color = color;
  label.setTextFormat(format);
}

// The four bitmaps fill the up, over, down and hit states in that order.
std::shared_ptr<platform::SimpleButton> buttonOf(std::shared_ptr<BitmapData> up, std::shared_ptr<BitmapData> over,
                                                 std::shared_ptr<BitmapData> down, std::shared_ptr<BitmapData> hit) {
  return std::make_shared<platform::SimpleButton>(
      std::make_shared<Bitmap>(std::move(up)), std::make_shared<Bitmap>(std::move(over)),
      std::make_shared<Bitmap>(std::move(down)), std::make_shared<Bitmap>(std::move(hit)));
}

}  // namespace

std::shared_ptr<platform::SimpleButton> MyEtc::createSimpleButton(
    int width, int height, const std::optional<String>& label, std::optional<int> /*size: always 24*/,
    std::optional<double> labelWidth, std::optional<double> labelHeight, uint32_t labelColor, bool stretch) {
  const String text = label.value_or(String());
  std::shared_ptr<TextField> field;
  if (!text.empty()) {
    field = createTextField(text, 24, labelColor);
    // With neither size given, autosize measures the label and the result is truncated: a field
    // 103.7 wide gives 103.
    if (!labelWidth && !labelHeight) {
      field->setAutoSize(platform::TextFieldAutoSize::LEFT);
      labelWidth = std::trunc(field->width());
      labelHeight = std::trunc(field->height());
    } else {
      // With one size given, a missing width is estimated at 24 per UTF-16 unit ("Start" gives
      // 120) and a missing height is 29.
      if (!labelWidth) labelWidth = static_cast<double>(text.size()) * 24;
      if (!labelHeight) labelHeight = 29;
    }
  }

  // One matrix for the labels of all states: its moves add up.
  Matrix matrix;

  auto up = std::make_shared<BitmapData>(width, height, true, 0x00FFFF00);
  if (field) {
    if (stretch) {
      double horizontal = 1, vertical = 1;
      // Scaling only enlarges: a 200-wide button with a 100-wide label gives 2, while a label
      // wider than the button stays at 1.
      if (up->width() > *labelWidth) horizontal = up->width() / *labelWidth;
      if (up->height() > *labelHeight) vertical = up->height() / *labelHeight;
      matrix.scale(horizontal, vertical);
    }
    up->draw(*field, matrix);
  }

  auto over = std::make_shared<BitmapData>(width, height, true, 0x00FFEE00);
  if (field) {
    // recolour changes the field itself and the matrix is shared, so the down state inherits both
    // the over state's move and its recolouring before applying its own.
    matrix.translate(1, -4);
    recolour(*field, 0xFFCC5555);
    over->draw(*field, matrix);
  }

  auto down = std::make_shared<BitmapData>(width, height, true, 0x00FFEE00);
  if (field) {
    matrix.translate(0, 3);
    recolour(*field, 0xFFCC55CC);
    down->draw(*field, matrix);
  }

  // An opaque hit bitmap makes the whole rectangle respond to the pointer.
  auto hit = std::make_shared<BitmapData>(width, height, true, 0xFF000000);
  return buttonOf(up, over, down, hit);
}

std::shared_ptr<platform::SimpleButton> MyEtc::createSimpleButton4Image(
    const String& picturePath, const std::optional<String>& label, std::optional<int> /*size: always 24*/,
    std::optional<double> width, std::optional<double> height, uint32_t labelColor, bool /*stretch*/) {
  const String text = label.value_or(String());
  std::shared_ptr<TextField> field;
  if (!text.empty()) {
    platform::trace(u"label :" + text);
    platform::trace(u"length:" + platform::integerText(static_cast<long long>(text.size())));
    field = createTextField(text, 24, labelColor);
    field->setAutoSize(platform::TextFieldAutoSize::LEFT);
    // With a label but no size, the width is 24 per UTF-16 unit and the height is 96.
    if (!width) width = static_cast<double>(text.size()) * 24;
    if (!height) height = 96;
  }

  platform::trace("def create");
  // The picture is null only when both this file and "star.png" are missing.
  std::shared_ptr<BitmapData> picture = getImage(picturePath + u".png");
  // Sizes still missing come from the picture, or 0 when there is no picture.
  if (!width) width = picture ? picture->width() : 0;
  if (!height) height = picture ? picture->height() : 0;
  const int stateWidth = static_cast<int>(std::floor(*width));
  const int stateHeight = static_cast<int>(std::floor(*height));
  // The stretch factors compare the given size with this rounded-down size
  // of the states and always come out as 1, so nothing is ever stretched.

  Matrix matrix;
  auto up = std::make_shared<BitmapData>(stateWidth, stateHeight, true, 0x00FFFFFF);
  if (picture) up->draw(*picture);
  if (field) {
    // The label is inset 5 pixels from the top-left corner.
    matrix.translate(5, 5);
    up->draw(*field, matrix);
  }

  platform::trace("up create");
  auto over = std::make_shared<BitmapData>(stateWidth, stateHeight, true, 0x00FFFFFF);
  // CheckFile comes first so that a missing variant falls back to a tint of the main picture
  // rather than to "star.png"; an existing variant is drawn untinted.
  if (SaveAndLoad::CheckFile(picturePath + u"_up.png")) {
    if (auto own = getImage(picturePath + u"_up.png")) over->draw(*own);
  } else if (picture) {
    over->draw(*picture, std::nullopt, ColorTransform(1.2, 1.2, 0.8, 0.8));
  }
  if (field) {
    matrix.translate(1, -4);
    // The shared matrix carries the up state's inset and every earlier move and scale into the
    // following states.
    matrix.scale(1, 1.1);
    over->draw(*field, matrix, ColorTransform(0.5, 0.5, 1.5, 1));
  }

  platform::trace("click create");
  auto down = std::make_shared<BitmapData>(stateWidth, stateHeight, true, 0x00FFFFFF);
  if (SaveAndLoad::CheckFile(picturePath + u"_click.png")) {
    if (auto own = getImage(picturePath + u"_click.png")) down->draw(*own);
  } else if (picture) {
    down->draw(*picture, std::nullopt, ColorTransform(0.8, 1.2, 1, 1));
  }
  if (field) {
    matrix.translate(0, 3);
    matrix.scale(1, 0.9);
    down->draw(*field, matrix, ColorTransform(1.5, 0.5, 1.5, 1));
  }

  platform::trace("hit create");
  auto hit = std::make_shared<BitmapData>(stateWidth, stateHeight, true, 0xFF000000);
  platform::trace("btn create");
  return buttonOf(up, over, down, hit);
}

// The public entry starts with the fallback still untried.
std::shared_ptr<BitmapData> MyEtc::getImage(const String& path) { return getImage(path, false); }

std::shared_ptr<BitmapData> MyEtc::getImage(const String& path, bool fallbackTried) {
  // The file is loaded through the asset system only after CheckFile finds it.
  if (SaveAndLoad::CheckFile(path)) return platform::Assets::getBitmapData(path, true);
  platform::trace(u"not image:" + path);
  // "star.png" stands in once; when it is missing too there is no picture.
  if (fallbackTried) return nullptr;
  // The recursion goes at most one level deep.
  return getImage(u"star.png", true);
}

void MyEtc::DrawString(BitmapData& target, const String& text, const std::optional<Matrix>& matrix, int size,
                       uint32_t color) {
  auto field = std::make_shared<TextField>();
  field->setText(text);
  TextFormat format = getStageFont();
  format.size = size;
  format.color = color;
  field->setTextFormat(format);
  field->setAutoSize(platform::TextFieldAutoSize::CENTER);
  // Without a matrix the text is drawn at the target's origin.
  target.draw(*field, matrix.value_or(Matrix()));
}

std::vector<String> MyEtc::TextSplit(const std::optional<String>& text, const String& separator) {
  std::vector<String> pieces;
  // The start offsets are dropped; the pieces and their order are unchanged.
  for (TextPiece& piece : TextSplitAt(text, separator)) pieces.push_back(std::move(piece.text));
  return pieces;
}

std::vector<MyEtc::TextPiece> MyEtc::TextSplitAt(const std::optional<String>& text, const String& separator) {
  const String whole = text.value_or(String());
  const String trimmed = platform::trim(whole);
  // Where the trimmed text begins in the whole one.
  std::size_t begin = 0;
  while (begin < whole.size() && (whole[begin] == u' ' || (whole[begin] >= 9 && whole[begin] <= 13))) ++begin;
  std::vector<TextPiece> pieces;
  // A text that is empty or all whitespace gives one empty piece, placed at begin.
  if (trimmed.empty()) return {TextPiece{String(), begin}};
  if (separator.empty()) {
    // An empty separator yields one piece per UTF-16 unit: " ab" gives "a" at 1 and "b" at 2.
    for (size_t i = 0; i < trimmed.size(); ++i) pieces.push_back({String(1, trimmed[i]), begin + i});
    return pieces;
  }
  size_t start = 0;
  // For the trimmed text "a,,b" and ",", this yields "a" at 0 and "" at 2, and the final piece
  // below is "b" at 3, each offset shifted by begin.
  for (size_t found = trimmed.find(separator); found != String::npos; found = trimmed.find(separator, start)) {
    pieces.push_back({trimmed.substr(start, found - start), begin + start});
    start = found + separator.size();
  }
  // The text after the last separator always forms a piece, so a trailing separator leaves an
  // empty last piece.
  pieces.push_back({trimmed.substr(start), begin + start});
  return pieces;
}
