#include <gtest/gtest.h>

#include "platform/text/Font.hpp"
#include "platform/text/TextField.hpp"
#include "TestFonts.hpp"

using platform::Font;
using platform::TextField;
using platform::TextFieldAutoSize;
using platform::TextFormat;

namespace {

class PenFont : public Font {
 public:
  PenFont() : Font(testfonts::kleeOnePath(), u"RavokePenFont") {}
};

class TextFieldFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testfonts::kleeOnePath().empty()) << "fonts-klee is not installed";
    Font::registerFont<PenFont>();
  }
  static TextFormat pen(double size, uint32_t color) { return TextFormat(u"RavokePenFont", size, color); }
};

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
  field.setTextFormat(TextFormat(std::nullopt, 30), 2, 4);
  EXPECT_EQ(field.getTextFormat(0, 2).size, 12);
  EXPECT_EQ(field.getTextFormat(2, 4).size, 30);
  EXPECT_EQ(field.getTextFormat(4, 6).size, 12);
  EXPECT_EQ(field.getTextFormat(3).size, 30);  // a begin alone names one character
  // Over a mixed range, what differs is unset and what is shared stays.
  const TextFormat mixed = field.getTextFormat();
  EXPECT_FALSE(mixed.size.has_value());
  EXPECT_EQ(mixed.font, u"_sans");
  // A part does not touch the field's own format.
  field.setText(u"xy");
  EXPECT_EQ(field.getTextFormat().size, 12);
  // Ranges beyond the text are cut to it; an empty range changes nothing.
  field.setTextFormat(TextFormat(std::nullopt, 40), 1, 99);
  EXPECT_EQ(field.getTextFormat(1, 2).size, 40);
  field.setTextFormat(TextFormat(std::nullopt, 50), 5, 9);
  EXPECT_EQ(field.getTextFormat(0, 1).size, 12);
}

TEST_F(TextFieldFormats, ReadChangeAndApplyRecoloursTheLabel) {
  // The way a button's over state recolours its label.
  TextField field;
  field.setText(u"はい");
  field.setTextFormat(pen(24, 0x000000));
  TextFormat format = field.getTextFormat();
  format.color = 0xFFCC5555;
  field.setTextFormat(format);
  EXPECT_EQ(field.getTextFormat().color, 0xFFCC5555u);
  EXPECT_EQ(field.getTextFormat().font, u"RavokePenFont");
}

TEST_F(TextFieldFormats, AutoSizeFitsTheTextAndKeepsTheChosenEdge) {
  struct Recorder : TextField {
    double moved = 0;
    void moveLeftEdge(double dx) override { moved += dx; }
  };
  for (auto [mode, share] : {std::pair{TextFieldAutoSize::LEFT, 0.0}, std::pair{TextFieldAutoSize::CENTER, 0.5},
                             std::pair{TextFieldAutoSize::RIGHT, 1.0}}) {
    Recorder field;
    field.setText(u"Hello");
    field.setTextFormat(pen(24, 0));
    field.setAutoSize(mode);
    EXPECT_DOUBLE_EQ(field.fieldWidth(), field.textWidth() + 4);
    EXPECT_DOUBLE_EQ(field.fieldHeight(), field.textHeight() + 4);
    EXPECT_NEAR(field.moved, (100 - field.fieldWidth()) * share, 1e-9);
  }
  // A wrapping field keeps its width and grows downwards.
  TextField wrapping;
  wrapping.setWordWrap(true);
  wrapping.setText(u"the quick brown fox jumps over the lazy dog");
  wrapping.setAutoSize(TextFieldAutoSize::LEFT);
  EXPECT_EQ(wrapping.fieldWidth(), 100);
  EXPECT_GT(wrapping.numLines(), 1);
  EXPECT_DOUBLE_EQ(wrapping.fieldHeight(), wrapping.textHeight() + 4);
}

TEST_F(TextFieldFormats, TextColourColoursEverything) {
  TextField field;
  field.setText(u"ab");
  field.setTextFormat(TextFormat(std::nullopt, std::nullopt, 0x112233), 0, 1);
  field.setTextColor(0x445566);
  EXPECT_EQ(field.getTextFormat().color, 0x445566u);
  EXPECT_EQ(field.textColor(), 0x445566u);
}

}  // namespace
