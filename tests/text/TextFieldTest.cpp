/*
 * Checks TextField's formats, auto-size and drawing against the registered pen font.
 * TextFieldFormats registers PenFont before each test so that the name "RavokePenFont" resolves,
 * and pen() builds a format that names it. Format tests set the text, apply a format over all or
 * part of it, and read it back with getTextFormat, which reports an attribute as unset over a
 * range where it differs. TextFieldPixels puts a field in a sprite, draws it into a transparent
 * BitmapData and counts inked pixels with inkOf.
 */
#include <gtest/gtest.h>

#include "platform/text/Font.hpp"
#include "platform/text/TextField.hpp"
#include "TestFonts.hpp"

using platform::Font;
using platform::TextField;
using platform::TextFieldAutoSize;
using platform::TextFormat;

namespace {

using testfonts::PenFont;

// Every test here needs the pen font registered under "RavokePenFont" before a field uses it.
class TextFieldFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops the test when the Klee One file is missing, since the pen font could not be
    // registered.
    ASSERT_FALSE(testfonts::kleeOnePath().empty()) << "fonts-klee is not installed";
    Font::registerFont<PenFont>();
  }
  // Sets only font, size and colour; bold and the rest stay unset, so applying it leaves those
  // attributes of the text as they were.
  static TextFormat pen(double size, uint32_t color) { return TextFormat(u"RavokePenFont", size, color); }
};

// A new field is 100 by 100 with "_sans" at 12 points, black, not bold.
TEST_F(TextFieldFormats, StartsAt100By100InTheSystemSansFont) {
  TextField field;
  EXPECT_EQ(field.fieldWidth(), 100);
  EXPECT_EQ(field.fieldHeight(), 100);
  const TextFormat own = field.defaultTextFormat();
  EXPECT_EQ(own.font, u"_sans");
  EXPECT_EQ(own.size, 12);
  EXPECT_EQ(own.color, 0x000000u);
  EXPECT_EQ(own.bold, false);
}

// A format over the whole text becomes the field's own, so it survives emptying the text and
// setting new text.
TEST_F(TextFieldFormats, AFormatOverTheWholeTextStaysForTextAssignedLater) {
  TextField field;
  field.setText(u"へろー");
  field.setTextFormat(pen(24, 0x4D4D4D));
  field.setText(u"");
  field.setText(u"次のページ");
  const TextFormat shown = field.getTextFormat();
  EXPECT_EQ(shown.font, u"RavokePenFont");
  EXPECT_EQ(shown.size, 24);
  EXPECT_EQ(shown.color, 0x4D4D4Du);
  EXPECT_EQ(shown.bold, false);  // attributes the format left unset stay as they were
}

// With no characters to cover, the format is not stored at all: later text and the default format
// stay "_sans" at 12.
TEST_F(TextFieldFormats, OnAnEmptyFieldAFormatAppliesNothing) {
  TextField field;
  field.setTextFormat(pen(24, 0x4D4D4D));
  field.setText(u"later");
  EXPECT_EQ(field.getTextFormat().font, u"_sans");
  EXPECT_EQ(field.getTextFormat().size, 12);
  EXPECT_EQ(field.defaultTextFormat().font, u"_sans");
}

TEST_F(TextFieldFormats, AFormatOverPartOfTheTextChangesOnlyThatPart) {
  TextField field;
  field.setText(u"abcdef");
  // The range is begin-inclusive, end-exclusive: on "abcdef", 2 to 4 covers "cd".
  field.setTextFormat(TextFormat(std::nullopt, 30), 2, 4);
  EXPECT_EQ(field.getTextFormat(0, 2).size, 12);
  EXPECT_EQ(field.getTextFormat(2, 4).size, 30);
  EXPECT_EQ(field.getTextFormat(4, 6).size, 12);
  EXPECT_EQ(field.getTextFormat(3).size, 30);  // a begin alone names one character
  // Over a mixed range, what differs is unset and what is shared stays.
  const TextFormat mixed = field.getTextFormat();
  // Sizes 12 and 30 both occur over the whole text, so size comes back unset, while the font,
  // shared by all, stays.
  EXPECT_FALSE(mixed.size.has_value());
  EXPECT_EQ(mixed.font, u"_sans");
  // A part does not touch the field's own format.
  field.setText(u"xy");
  // New text takes the field's own 12 points; the partial format did not become the field's.
  EXPECT_EQ(field.getTextFormat().size, 12);
  // Ranges beyond the text are cut to it; an empty range changes nothing.
  field.setTextFormat(TextFormat(std::nullopt, 40), 1, 99);
  // On "xy" the range 1 to 99 is cut to 1 to 2, so "y" takes 40.
  EXPECT_EQ(field.getTextFormat(1, 2).size, 40);
  field.setTextFormat(TextFormat(std::nullopt, 50), 5, 9);
  // Begin 5 lies past "xy", so the range is empty and "x" keeps 12.
  EXPECT_EQ(field.getTextFormat(0, 1).size, 12);
}

// Reading the whole format, changing one attribute and applying it back keeps the others, here the
// pen font.
TEST_F(TextFieldFormats, ReadChangeAndApplyRecoloursTheLabel) {
  // The way a button's over state recolours its label.
  TextField field;
  field.setText(u"はい");
  field.setTextFormat(pen(24, 0x000000));
  TextFormat format = field.getTextFormat();
  // The colour is read back as given, top byte included.
  format.color = 0xFFCC5555;
  field.setTextFormat(format);
  EXPECT_EQ(field.getTextFormat().color, 0xFFCC5555u);
  EXPECT_EQ(field.getTextFormat().font, u"RavokePenFont");
}

// For each edge the field shrinks to the text plus 4 in each direction, and x moves by the width
// lost times share: a text 56 wide gives fieldWidth 60, and CENTER moves x to 10 + (100 - 60) *
// 0.5 = 30.
TEST_F(TextFieldFormats, AutoSizeFitsTheTextAndKeepsTheChosenEdge) {
  for (auto [mode, share] : {std::pair{TextFieldAutoSize::LEFT, 0.0}, std::pair{TextFieldAutoSize::CENTER, 0.5},
                             std::pair{TextFieldAutoSize::RIGHT, 1.0}}) {
    TextField field;
    field.setX(10);
    field.setText(u"Hello");
    field.setTextFormat(pen(24, 0));
    field.setAutoSize(mode);
    EXPECT_DOUBLE_EQ(field.fieldWidth(), field.textWidth() + 4);
    EXPECT_DOUBLE_EQ(field.fieldHeight(), field.textHeight() + 4);
    EXPECT_DOUBLE_EQ(field.width(), field.fieldWidth());
    EXPECT_NEAR(field.x(), 10 + (100 - field.fieldWidth()) * share, 1e-9);
  }
  // A wrapping field keeps its width and grows downwards.
  TextField wrapping;
  // With word wrap the width stays 100 and only the height follows the text.
  wrapping.setWordWrap(true);
  wrapping.setText(u"the quick brown fox jumps over the lazy dog");
  wrapping.setAutoSize(TextFieldAutoSize::LEFT);
  EXPECT_EQ(wrapping.fieldWidth(), 100);
  EXPECT_GT(wrapping.numLines(), 1);
  EXPECT_DOUBLE_EQ(wrapping.fieldHeight(), wrapping.textHeight() + 4);
}

// setTextColor overrides a colour set on part of the text: afterwards the whole range reports one
// colour.
TEST_F(TextFieldFormats, TextColourColoursEverything) {
  TextField field;
  field.setText(u"ab");
  field.setTextFormat(TextFormat(std::nullopt, std::nullopt, 0x112233), 0, 1);
  field.setTextColor(0x445566);
  EXPECT_EQ(field.getTextFormat().color, 0x445566u);
  EXPECT_EQ(field.textColor(), 0x445566u);
}

}  // namespace

#include "platform/pixels/BitmapData.hpp"
#include "platform/display/Sprite.hpp"

namespace {

using platform::BitmapData;

// A field placed in a sprite, drawn into a transparent picture.
class TextFieldPixels : public TextFieldFormats {
 protected:
  // Inked pixels, the inked ones outside the box, and the inked ones exactly of the colour asked.
  struct Ink {
    int count = 0, outside = 0, ofColor = 0;
  };
  // Counts inked pixels, those outside `box`, and opaque ones of `color`.
  static Ink inkOf(const BitmapData& picture, const platform::Rectangle& box, uint32_t color) {
    Ink ink;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const uint32_t pixel = picture.getPixel32(x, y);
        // Alpha zero means untouched, so it is not counted as ink.
        if ((pixel >> 24) == 0) continue;
        ++ink.count;
        if (!box.contains(x, y)) ++ink.outside;
        // Only an exact match counts, so partly covered edge pixels, whose alpha is below 0xFF,
        // are left out of ofColor.
        if (pixel == color) ++ink.ofColor;
      }
    return ink;
  }
};

TEST_F(TextFieldPixels, APageDrawsInkOfItsColourInsideTheFieldOnly) {
  auto holder = std::make_shared<platform::Sprite>();
  auto field = std::make_shared<TextField>();
  field->setX(30);
  field->setY(20);
  field->setWidth(200);
  field->setHeight(60);
  // The second line runs past the 200-pixel width; the field clips it, so no ink may fall outside
  // the box.
  field->setText(u"へろー Zarvo 無\n二行目の文字は枠の外まで続いてゆく長い長い行です");
  field->setTextFormat(pen(24, 0xFF4D4D4D));
  holder->addChild(field);
  BitmapData picture(300, 120, true, 0x00000000);
  picture.draw(*holder);
  const Ink ink = inkOf(picture, {30, 20, 200, 60}, 0xFF4D4D4D);
  EXPECT_GT(ink.ofColor, 100);
  EXPECT_EQ(ink.outside, 0);
  // Both lines show: there is ink in the lower half of the field too.
  int lower = 0;
  // Rows 50 to 79 are the lower half of the field, which spans rows 20 to 79.
  for (int y = 50; y < 80; ++y)
    for (int x = 30; x < 230; ++x) lower += (picture.getPixel32(x, y) >> 24) != 0;
  EXPECT_GT(lower, 50);
  // The mouse finds the field over its whole rectangle.
  EXPECT_TRUE(field->hitTestContent(199, 59));
  EXPECT_FALSE(field->hitTestContent(201, 10));
}

// The colour transform sits on the field's parent, one level below the sprite drawn.
TEST_F(TextFieldPixels, TheParentsColourTransformReachesTheGlyphs) {
  auto holder = std::make_shared<platform::Sprite>();
  auto field = std::make_shared<TextField>();
  field->setText(u"無無");
  field->setTextFormat(pen(40, 0x000000));
  field->setAutoSize(TextFieldAutoSize::LEFT);
  holder->addChild(field);
  // Black turned white by the offsets, at half alpha.
  holder->setColorTransform(platform::ColorTransform(1, 1, 1, 0.5, 255, 255, 255, 0));
  BitmapData viaParent(120, 60, true, 0x00000000);
  auto outer = std::make_shared<platform::Sprite>();
  outer->addChild(holder);
  viaParent.draw(*outer);
  uint32_t strongest = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) strongest = std::max(strongest, viaParent.getPixel32(x, y));
  // Full coverage at half alpha gives 0x80.
  EXPECT_EQ(strongest >> 24, 0x80u);
  // getPixel32 reads white back at half alpha, so BitmapData pixels are not premultiplied here.
  EXPECT_EQ(strongest & 0xFFFFFF, 0xFFFFFFu);
}

// These Hebrew letters are not in the pen font; the check is that ink of the text colour still
// appears.
TEST_F(TextFieldPixels, CharactersThePenFontLacksStillShow) {
  auto field = std::make_shared<TextField>();
  field->setText(u"\u05D0\u05D1\u05D2");
  field->setTextFormat(pen(30, 0x000000));
  BitmapData picture(100, 100, true, 0x00000000);
  auto holder = std::make_shared<platform::Sprite>();
  holder->addChild(field);
  picture.draw(*holder);
  EXPECT_GT(inkOf(picture, {0, 0, 100, 100}, 0xFF000000).ofColor, 10);
}

}  // namespace

namespace {

// A 40 by 20 field with no text: the border colours the edge pixels, (0, 0) and the last pixel
// (39, 19), the background fills the inside, and x 45 lies outside the field, so it stays clear.
TEST_F(TextFieldPixels, BackgroundBorderAndPasswordDrawAsAsked) {
  auto holder = std::make_shared<platform::Sprite>();
  auto field = std::make_shared<TextField>();
  field->setWidth(40);
  field->setHeight(20);
  field->setBackground(true);
  field->setBackgroundColor(0x00FF00);
  field->setBorder(true);
  field->setBorderColor(0xFF0000);
  holder->addChild(field);
  BitmapData picture(60, 30, true, 0x00000000);
  picture.draw(*holder);
  EXPECT_EQ(picture.getPixel32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(picture.getPixel32(39, 19), 0xFFFF0000u);
  EXPECT_EQ(picture.getPixel32(20, 10), 0xFF00FF00u);
  EXPECT_EQ(picture.getPixel32(45, 10), 0u);

  // The password field measures as three asterisks in the same format, while text() still returns
  // the real characters.
  TextField secret;
  secret.setText(u"abc");
  secret.setDisplayAsPassword(true);
  TextField stars;
  stars.setText(u"***");
  EXPECT_DOUBLE_EQ(secret.textWidth(), stars.textWidth());
  EXPECT_EQ(secret.text(), u"abc");
}

}  // namespace
