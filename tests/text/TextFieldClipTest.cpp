// A text field is drawn the same whether or not the drawing is clipped to a
// whole-pixel rectangle: cairo gives some glyph pixels otherwise under a
// clip that cuts near them, at every scale, so the field is drawn whole into
// a layer of its own and laid from there. The renderer counts on it to draw
// only the damaged part of a field.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "platform/pixels/BitmapData.hpp"
#include "platform/text/Font.hpp"
#include "platform/text/TextField.hpp"
#include "TestFonts.hpp"

using namespace platform;

namespace {

struct ClipCase {
  const char* name;
  Matrix matrix;
  const char16_t* font = u"RavokePenFont";
  bool framed = false;  // a background and a border
  ColorTransform colorTransform = ColorTransform();
};

Matrix turned() {
  Matrix m;
  m.rotate(0.3);
  m.translate(90.5, 10.25);
  return m;
}

const ClipCase clipCases[] = {
    {"Unscaled", Matrix(1, 0, 0, 1, 40, 30)},
    {"AtFractionsOfAPixel", Matrix(1, 0, 0, 1, 40.5, 30.25)},
    {"SystemSans", Matrix(1, 0, 0, 1, 40.5, 30.25), u"_sans"},
    // The 800 x 600 stage full screen at 1920 x 1080, and in a smaller window.
    {"StageAt1080p", Matrix(1.8, 0, 0, 1.8, 7.2, 5.4)},
    {"StageShrunk", Matrix(0.75, 0, 0, 0.75, 20.25, 12.5)},
    {"Turned", turned()},
    {"FramedAt1080p", Matrix(1.8, 0, 0, 1.8, 7.2, 5.4), u"RavokePenFont", true},
    {"FadedAt1080p", Matrix(1.8, 0, 0, 1.8, 7.2, 5.4), u"RavokePenFont", false,
     ColorTransform(1, 1, 1, 0.6, 0, 0, 0, 0)},
};

void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.name; }

// Opaque pixels that differ from their neighbours.
std::shared_ptr<BitmapData> backdrop() {
  auto picture = std::make_shared<BitmapData>(640, 400, false, 0xFF000000u);
  std::mt19937 random(5);
  for (int y = 0; y < picture->height(); ++y) {
    for (int x = 0; x < picture->width(); ++x) picture->setPixel32(x, y, 0xFF000000u | (random() & 0xFFFFFF));
  }
  return picture;
}

std::shared_ptr<TextField> pageText(const ClipCase& c) {
  auto field = std::make_shared<TextField>();
  field->setFieldWidth(300);
  field->setFieldHeight(180);
  field->setWordWrap(true);
  field->setDefaultTextFormat(TextFormat(c.font, 20, 0xFFF0E0));
  field->setText(u"The rain had not stopped since morning, and the lamps along the river came on early.");
  field->setBackground(c.framed);
  field->setBackgroundColor(0x302010);
  field->setBorder(c.framed);
  return field;
}

// Where the two pictures differ, or "".
std::string difference(const BitmapData& drawn, const BitmapData& expected) {
  int differing = 0, firstX = 0, firstY = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      if (drawn.getPixel32(x, y) == expected.getPixel32(x, y)) continue;
      if (differing++ == 0) firstX = x, firstY = y;
    }
  }
  if (differing == 0) return "";
  std::ostringstream text;
  text << differing << " pixels differ, the first at (" << firstX << ", " << firstY << ")";
  return text.str();
}

class TextFieldUnderClips : public testing::TestWithParam<ClipCase> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testfonts::kleeOnePath().empty()) << "fonts-klee is not installed";
    Font::registerFont<testfonts::PenFont>();
  }
};

TEST_P(TextFieldUnderClips, DrawsUnderAnyPixelClipWhatItDrawsWhole) {
  const ClipCase& c = GetParam();
  const auto field = pageText(c);
  EXPECT_TRUE(field->drawsExactlyUnderPixelClip(c.matrix));
  const auto beneath = backdrop();
  const auto whole = beneath->clone();
  whole->draw(*field, c.matrix, c.colorTransform);
  std::mt19937 random(std::hash<std::string>()(c.name));
  const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int i = 0; i < 40; ++i) {
    const Rectangle clip(between(0, 600), between(0, 360), between(1, 90), between(1, 60));
    const auto clipped = beneath->clone();
    clipped->draw(*field, c.matrix, c.colorTransform, BlendMode::NORMAL, clip);
    // Inside the clip the whole drawing, outside it what lay beneath.
    const auto expected = beneath->clone();
    expected->copyPixels(*whole, clip, Point(clip.x, clip.y));
    ASSERT_EQ(difference(*clipped, *expected), "")
        << "under the clip " << clip.x << ", " << clip.y << " " << clip.width << " x " << clip.height;
  }
}

INSTANTIATE_TEST_SUITE_P(Transforms, TextFieldUnderClips, testing::ValuesIn(clipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextFieldLayer, IsMadeAgainOnlyWhenWhatItShowsChanges) {
  TextField field;
  field.setText(u"text");
  BitmapData target(200, 100, false, 0xFF203040u);
  target.draw(field, Matrix(1.8, 0, 0, 1.8, 10.5, 4));
  target.draw(field, Matrix(1.8, 0, 0, 1.8, 10.5, 4), std::nullopt, BlendMode::NORMAL, Rectangle(12, 8, 5, 5));
  EXPECT_EQ(field.layersMade(), 1);
  // Moved by whole pixels, it shows the same pixels elsewhere.
  target.draw(field, Matrix(1.8, 0, 0, 1.8, 13.5, 7));
  EXPECT_EQ(field.layersMade(), 1);
  target.draw(field, Matrix(1.8, 0, 0, 1.8, 13.25, 7));
  EXPECT_EQ(field.layersMade(), 2);
  target.draw(field, Matrix(1.8, 0, 0, 1.8, 13.25, 7), ColorTransform(1, 1, 1, 0.5, 0, 0, 0, 0));
  EXPECT_EQ(field.layersMade(), 3);
  field.setText(u"texts");
  target.draw(field, Matrix(1.8, 0, 0, 1.8, 13.25, 7), ColorTransform(1, 1, 1, 0.5, 0, 0, 0, 0));
  EXPECT_EQ(field.layersMade(), 4);
}

TEST(TextFieldLayer, TakesNoFieldLargerThanItsLimit) {
  TextField field;
  EXPECT_TRUE(field.drawsExactlyUnderPixelClip(Matrix(100, 0, 0, 100, 0, 0))) << "an empty field draws nothing";
  field.setText(u"text");
  EXPECT_TRUE(field.drawsExactlyUnderPixelClip(Matrix(1.8, 0, 0, 1.8, 0, 0)));
  EXPECT_FALSE(field.drawsExactlyUnderPixelClip(Matrix(100, 0, 0, 100, 0, 0)));
  // Drawn straight, it still draws.
  BitmapData target(100, 100, false, 0xFFFFFFFFu);
  target.draw(field, Matrix(100, 0, 0, 100, -200, -300));
  EXPECT_EQ(field.layersMade(), 0);
}

}  // namespace
