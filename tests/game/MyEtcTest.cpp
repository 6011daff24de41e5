/*
 * Checks the static helpers of MyEtc: splitting text, looking up the stage font by asset id,
 * building text fields, buttons and sprites, finding images with a star fallback, and drawing
 * strings. The fixture registers the pen font both in the font registry and as the asset class
 * behind a library entry, and it installs a PNG decoder for images. It then moves the working
 * directory into a fresh temporary folder, where addPicture writes files that the library knows by
 * relative path. Rendered results are judged by alpha coverage through inkBox and sameInkShifted
 * rather than by exact glyph pixels. TearDown returns to the old folder and clears the same
 * registries, so no test sees another test's fonts or entries.
 */
#include "MyEtc.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetClasses.hpp"
#include "platform/assets/AssetDecoders.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/text/Font.hpp"
#include "tests/text/TestFonts.hpp"
#include "tests/game/TestFolder.hpp"
#include "tests/support/TraceLines.hpp"

namespace fs = std::filesystem;
using platform::BitmapData;
using platform::Font;
using platform::String;

namespace {

using testfonts::PenFont;

// The pen font registered and served by the asset id "data/ravokePen.ttf",
// as the start-up and the asset manifest arrange it; pictures are read by
// id from a temporary working folder.
class MyEtcTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body when the font file is missing. The registries are
  // cleared before anything is registered, so entries left by an earlier test cannot answer
  // lookups. The library entry links the path "data/ravokePen.ttf" to the registered class name.
  void SetUp() override {
    ASSERT_FALSE(testfonts::kleeOnePath().empty()) << "fonts-klee is not installed";
    platform::Assets::reset();
    platform::AssetClasses::clear();
    Font::clearRegistry();
    Font::registerFont<PenFont>();
    platform::AssetClass penFont;
    penFont.font = [] { return std::make_shared<PenFont>(); };
    platform::AssetClasses::registerClass(u"__ASSET__data_ravokepen_ttf", penFont);
    platform::AssetDecoders decoders;
    decoders.image = [](const platform::Bytes& bytes) { return BitmapData::fromBytes(bytes); };
    platform::setAssetDecoders(decoders);
    library = std::make_shared<platform::AssetLibrary>();
    platform::AssetLibrary::Entry font;
    font.path = u"data/ravokePen.ttf";
    font.type = u"FONT";
    font.className = u"__ASSET__data_ravokepen_ttf";
    library->setEntry(u"data/ravokePen.ttf", font);
    platform::Assets::registerLibrary(u"default", library);

    // The folder name joins the process id and the test name, so concurrent runs and separate
    // tests never share a folder. remove_all clears what a crashed run may have left behind.
    previous = fs::current_path();
    folder = fs::temp_directory_path() / ("zarvo-myetc-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
  }
  // The old working directory is restored before the temporary folder is removed, and the
  // registries are cleared as in SetUp.
  void TearDown() override {
    fs::current_path(previous);
    testfolder::remove(folder);
    platform::Assets::reset();
    platform::AssetClasses::clear();
    Font::clearRegistry();
  }

  // A picture file in the working folder, known to the library by its path.
  void addPicture(const String& path, int width, int height, uint32_t color) {
    BitmapData picture(width, height, true, color);
    const platform::Bytes png = picture.encodePng();
    // The file is written relative to the current directory, which is the test folder, and the
    // entry is keyed by that same path with type IMAGE.
    std::ofstream(platform::toUtf8(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    platform::AssetLibrary::Entry entry;
    entry.path = path;
    entry.type = u"IMAGE";
    library->setEntry(path, entry);
  }

  // Button states are expected to be Bitmaps, and the picture they hold is returned by reference.
  static const BitmapData& state(const std::shared_ptr<platform::DisplayObject>& shown) {
    return *std::dynamic_pointer_cast<platform::Bitmap>(shown)->bitmapData();
  }
  // The inked box of a picture: left, top, right, bottom (inclusive).
  struct Box {
    // left and top start at 2^20 and right and bottom at -1, so the first inked pixel replaces all
    // four. A picture with no ink keeps count 0, and its width() is -1 - 1048576 + 1 = -1048576.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, count = 0;
    int width() const { return right - left + 1; }
  };
  // Any pixel with a non-zero alpha byte counts as ink.
  static Box inkBox(const BitmapData& picture) {
    Box box;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.getPixel32(x, y) >> 24) {
          ++box.count;
          box.left = std::min(box.left, x);
          box.right = std::max(box.right, x);
          box.top = std::min(box.top, y);
          box.bottom = std::max(box.bottom, y);
        }
    return box;
  }
  // Whether `moved` shows the coverage of `original` shifted by (dx, dy).
  static bool sameInkShifted(const BitmapData& original, const BitmapData& moved, int dx, int dy) {
    int compared = 0;
    for (int y = 0; y < original.height(); ++y)
      for (int x = 0; x < original.width(); ++x) {
        const int mx = x + dx, my = y + dy;
        if (mx < 0 || my < 0 || mx >= moved.width() || my >= moved.height()) continue;
        if ((original.getPixel32(x, y) >> 24) != (moved.getPixel32(mx, my) >> 24)) return false;
        compared += (original.getPixel32(x, y) >> 24) != 0;
      }
    return compared > 20;
  }

  std::shared_ptr<platform::AssetLibrary> library;
  fs::path previous, folder;
};

// Only ASCII whitespace at the two ends is trimmed. Empty pieces are kept. An absent, empty or
// all-whitespace text gives one empty piece. An empty separator splits the text into single
// characters.
TEST_F(MyEtcTest, TextSplitTrimsTheEndsAndKeepsEveryPiece) {
  struct Case {
    std::optional<String> text;
    String separator;
    std::vector<String> pieces;
  };
  const std::vector<Case> cases = {
      {u"a,b,c", u",", {u"a", u"b", u"c"}},
      {u" \t\r\n a , b \n\v\f", u",", {u"a ", u" b"}},  // only the two ends are trimmed
      {u"a,,b", u",", {u"a", u"", u"b"}},
      {u",a,", u",", {u"", u"a", u""}},
      {u"abc", u",", {u"abc"}},
      {u"", u",", {u""}},
      {u" \n\t ", u"&", {u""}},
      {std::nullopt, u"&", {u""}},
      {u"p1\n\np2\n\n\n\np3", u"\n\n", {u"p1", u"p2", u"", u"p3"}},
      {u"aaa", u"aa", {u"", u"a"}},                          // matches do not overlap
      {u"\u00A0a=b\u3000", u"=", {u"\u00A0a", u"b\u3000"}},  // no-break and ideographic spaces stay
      {u"qst=はい,いいえ", u"=", {u"qst", u"はい,いいえ"}},
      {u"abc", u"", {u"a", u"b", u"c"}},
  };
  // An absent text is printed as "(none)" in the failure message.
  for (const Case& c : cases)
    EXPECT_EQ(MyEtc::TextSplit(c.text, c.separator), c.pieces) << platform::toUtf8(c.text.value_or(u"(none)"));
}

// The stage font is kept as an asset id. The format names the font that the asset gives and leaves
// size, colour, bold and align unset.
TEST_F(MyEtcTest, TheStageFontComesThroughItsAssetId) {
  EXPECT_EQ(MyEtc::stageFont, u"data/ravokePen.ttf");
  const platform::TextFormat format = MyEtc::getStageFont();
  EXPECT_EQ(format.font, u"RavokePenFont");
  EXPECT_FALSE(format.size || format.color || format.bold || format.align);
  // The name is the one of the font the asset gives.
  platform::AssetClass other;
  other.font = [] { return Font::fromFile(testfonts::kleeOnePath(), u"OtherName"); };
  platform::AssetClasses::registerClass(u"__ASSET__data_ravokepen_ttf", other);
  // Assets is reset and the library registered again, so the second lookup goes through the newly
  // registered class and gets its name.
  platform::Assets::reset();
  platform::Assets::registerLibrary(u"default", library);
  EXPECT_EQ(MyEtc::getStageFont().font, u"OtherName");
}

// The arguments are text, size, colour, width and height. Clearing the text and setting it again
// keeps size 30 and the colour. A field made without text falls back to _sans at 12 in black.
TEST_F(MyEtcTest, AFieldMadeWithATextKeepsThePenFormatForLaterText) {
  auto field = MyEtc::createTextField(u"へろー", 30, 0xFF4D4D4D, 600.0, 150.0);
  EXPECT_EQ(field->type(), platform::TextFieldType::DYNAMIC);
  EXPECT_FALSE(field->selectable());
  EXPECT_FALSE(field->wordWrap());
  EXPECT_EQ(field->autoSize(), platform::TextFieldAutoSize::NONE);
  EXPECT_EQ(field->fieldWidth(), 600);
  EXPECT_EQ(field->fieldHeight(), 150);
  field->setText(u"");
  field->setText(u"次のページ");
  const platform::TextFormat format = field->getTextFormat();
  EXPECT_EQ(format.font, u"RavokePenFont");
  EXPECT_EQ(format.size, 30);
  EXPECT_EQ(format.color, 0xFF4D4D4Du);

  auto empty = MyEtc::createTextField();
  empty->setText(u"later");
  EXPECT_EQ(empty->getTextFormat().font, u"_sans");
  EXPECT_EQ(empty->getTextFormat().size, 12);
  EXPECT_EQ(empty->getTextFormat().color, 0x000000u);

  // A width alone changes only the width.
  auto wide = MyEtc::createTextField(u"x", 24, 0xFF000000, 500.0);
  EXPECT_EQ(wide->fieldWidth(), 500);
  EXPECT_EQ(wide->fieldHeight(), 100);
  auto plain = MyEtc::createTextField(u"x");
  EXPECT_EQ(plain->fieldWidth(), 100);
  EXPECT_EQ(plain->fieldHeight(), 100);
  EXPECT_EQ(plain->getTextFormat().size, 24);
  EXPECT_EQ(plain->getTextFormat().color, 0xFF000000u);
}

// The field is 150x40 at (25, 15), and its text is longer than that. The ink must stay inside the
// field's rectangle. More than 50 pixels of exactly 0xFF4D4D4D show that the field's colour is the
// one drawn.
TEST_F(MyEtcTest, APageFieldDrawsItsInkInsideItself) {
  auto holder = std::make_shared<platform::Sprite>();
  auto field = MyEtc::createTextField(u"へろー", 24, 0xFF4D4D4D, 150.0, 40.0);
  field->setText(u"無 Zarvo へろー、長い行は枠で切られます");
  field->setX(25);
  field->setY(15);
  holder->addChild(field);
  BitmapData picture(300, 100, true, 0x00000000);
  picture.draw(*holder);
  const Box box = inkBox(picture);
  int ofColor = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 300; ++x) ofColor += picture.getPixel32(x, y) == 0xFF4D4D4Du;
  EXPECT_GT(ofColor, 50);
  EXPECT_GE(box.left, 25);
  EXPECT_GE(box.top, 15);
  EXPECT_LT(box.right, 25 + 150);
  EXPECT_LT(box.bottom, 15 + 40);
  EXPECT_GT(box.right, 25 + 140);  // the long line reaches the edge and is cut there
}

// The three visible states are transparent 100x40 bitmaps. The hit state is opaque black over the
// whole area, so 99.5 and 39.5 hit while 100.5 and -0.5 miss.
TEST_F(MyEtcTest, AButtonWithoutALabelShowsNothingAndReactsEverywhere) {
  auto button = MyEtc::createSimpleButton(100, 40);
  for (const auto& shown : {button->upState(), button->overState(), button->downState()}) {
    const BitmapData& picture = state(shown);
    ASSERT_EQ(picture.width(), 100);
    ASSERT_EQ(picture.height(), 40);
    EXPECT_EQ(inkBox(picture).count, 0);
  }
  const BitmapData& hit = state(button->hitTestState());
  EXPECT_EQ(inkBox(hit).count, 100 * 40);
  EXPECT_EQ(hit.getPixel32(0, 0), 0xFF000000u);
  EXPECT_TRUE(button->hitTestHitArea(0, 0));
  EXPECT_TRUE(button->hitTestHitArea(99.5, 39.5));
  EXPECT_FALSE(button->hitTestHitArea(100.5, 20));
  EXPECT_FALSE(button->hitTestHitArea(50, -0.5));
}

// The test expects the over state to be the up state moved 1 right and 4 up, and the down state
// moved 1 right and 1 up. A shift of (0, 3) must not match.
TEST_F(MyEtcTest, LabelStatesMoveOneRightAndFourThenOneUp) {
  auto button = MyEtc::createSimpleButton(160, 60, u"はいYes");
  const BitmapData& up = state(button->upState());
  const BitmapData& over = state(button->overState());
  const BitmapData& down = state(button->downState());
  const Box box = inkBox(up);
  ASSERT_GT(box.count, 50);
  EXPECT_TRUE(sameInkShifted(up, over, 1, -4));
  EXPECT_TRUE(sameInkShifted(up, down, 1, -1));
  EXPECT_FALSE(sameInkShifted(up, down, 0, 3));
  // The colours of the three states.
  auto strongest = [](const BitmapData& picture) {
    uint32_t best = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if ((picture.getPixel32(x, y) >> 24) > (best >> 24)) best = picture.getPixel32(x, y);
    return best;
  };
  EXPECT_EQ(strongest(up), 0xFF000000u);
  EXPECT_EQ(strongest(over), 0xFFCC5555u);
  EXPECT_EQ(strongest(down), 0xFFCC55CCu);
  // The size argument changes nothing: the label is always 24 points.
  auto sized = MyEtc::createSimpleButton(160, 60, u"はいYes", 48);
  EXPECT_TRUE(sameInkShifted(up, state(sized->upState()), 0, 0));
}

// The arguments are width, height, label, size, label width, label height, colour and stretch. A
// 50-pixel label on a 100-pixel button is scaled by 100 / 50 = 2, which doubles both its ink width
// and its left edge.
TEST_F(MyEtcTest, StretchWidensANarrowLabelButNeverShrinksAWideOne) {
  auto plain = MyEtc::createSimpleButton(100, 40, u"無", 24, 50.0, 40.0);
  auto stretched = MyEtc::createSimpleButton(100, 40, u"無", 24, 50.0, 40.0, 0xFF000000, true);
  const Box normal = inkBox(state(plain->upState()));
  const Box wide = inkBox(state(stretched->upState()));
  ASSERT_GT(normal.count, 20);
  EXPECT_NEAR(wide.width(), 2 * normal.width(), 2);
  EXPECT_NEAR(wide.left, 2 * normal.left, 2);
  EXPECT_EQ(wide.top, normal.top);  // the height matches: no vertical stretch
  // A label wider than the button keeps its own width.
  auto wider = MyEtc::createSimpleButton(100, 40, u"無", 24, 150.0, 40.0, 0xFF000000, true);
  EXPECT_TRUE(sameInkShifted(state(plain->upState()), state(wider->upState()), 0, 0));
  // With a height but no width the label counts 24 pixels a character: two
  // characters on a 96-pixel button stretch as a 48-pixel label does.
  auto counted = MyEtc::createSimpleButton(96, 40, u"無無", 24, std::nullopt, 40.0, 0xFF000000, true);
  auto given = MyEtc::createSimpleButton(96, 40, u"無無", 24, 48.0, 40.0, 0xFF000000, true);
  auto unstretched = MyEtc::createSimpleButton(96, 40, u"無無", 24, 48.0, 40.0);
  EXPECT_TRUE(sameInkShifted(state(given->upState()), state(counted->upState()), 0, 0));
  EXPECT_FALSE(sameInkShifted(state(unstretched->upState()), state(counted->upState()), 0, 0));
}

// A missing image traces its own name, then tries star.png. If that is missing too, it traces
// again and returns null without going further. Once star.png exists, only the first line is
// traced and the star picture is returned.
TEST_F(MyEtcTest, GetImageFallsBackToTheStarOnceThenGivesNothing) {
  addPicture(u"pic.png", 4, 3, 0xFF112233);
  std::shared_ptr<BitmapData> found;
  EXPECT_TRUE(tracelines::messagesOf([&] { found = MyEtc::getImage(u"pic.png"); }).empty());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->getPixel32(0, 0), 0xFF112233u);

  std::vector<std::string> lines = tracelines::messagesOf([&] { found = MyEtc::getImage(u"missing.png"); });
  EXPECT_EQ(lines, (std::vector<std::string>{"not image:missing.png", "not image:star.png"}));
  EXPECT_FALSE(found);

  addPicture(u"star.png", 2, 2, 0xFFFFCC00);
  lines = tracelines::messagesOf([&] { found = MyEtc::getImage(u"missing.png"); });
  EXPECT_EQ(lines, (std::vector<std::string>{"not image:missing.png"}));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->getPixel32(1, 1), 0xFFFFCC00u);
}

// A null matrix draws at the origin, and a translation of (50, 20) moves the ink by exactly that
// amount.
TEST_F(MyEtcTest, DrawStringDrawsThePenTextThroughTheMatrix) {
  BitmapData target(200, 80, true, 0x00000000);
  MyEtc::DrawString(target, u"無", std::nullopt, 20, 0xFFAA0000);
  const Box atOrigin = inkBox(target);
  ASSERT_GT(atOrigin.count, 10);
  BitmapData moved(200, 80, true, 0x00000000);
  MyEtc::DrawString(moved, u"無", platform::Matrix(1, 0, 0, 1, 50, 20), 20, 0xFFAA0000);
  EXPECT_TRUE(sameInkShifted(target, moved, 50, 20));
  // Alpha sits in the top byte, so the largest ARGB value is a fully opaque pixel. Equality with
  // 0xFFAA0000 shows that no drawn pixel goes beyond the given colour.
  uint32_t strongest = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x) strongest = std::max(strongest, target.getPixel32(x, y));
  EXPECT_EQ(strongest, 0xFFAA0000u);
}

// Without a colour or text the sprite has no children. With both, child 0 is the filled bitmap,
// and the pixel at (29, 19) shows the fill reaches the last corner. Child 1 is the field named
// "text", at 800x30 and size 16.
TEST_F(MyEtcTest, CreateSpriteHoldsAFilledBitmapAndANamedField) {
  auto bare = MyEtc::createSprite(30, 20);
  EXPECT_EQ(bare->numChildren(), 0);
  auto sprite = MyEtc::createSprite(30, 20, 0xFF00FF00, u"hello", 16);
  ASSERT_EQ(sprite->numChildren(), 2);
  auto bitmap = std::dynamic_pointer_cast<platform::Bitmap>(sprite->getChildAt(0));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->bitmapData()->width(), 30);
  EXPECT_EQ(bitmap->bitmapData()->getPixel32(29, 19), 0xFF00FF00u);
  auto field = std::dynamic_pointer_cast<platform::TextField>(sprite->getChildAt(1));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->name(), u"text");
  EXPECT_EQ(field->text(), u"hello");
  EXPECT_EQ(field->fieldWidth(), 800);
  EXPECT_EQ(field->fieldHeight(), 30);
  EXPECT_EQ(field->getTextFormat().size, 16);
}

// The trace lines record the creation steps in order. With no state pictures, the up state is the
// picture unchanged. The over state raises red and lowers blue, and the down state lowers red and
// raises green.
TEST_F(MyEtcTest, AnImageButtonTintsItsPictureWhenNoStatePicturesExist) {
  addPicture(u"btn.png", 40, 20, 0xFF808080);
  std::shared_ptr<platform::SimpleButton> button;
  const auto lines = tracelines::messagesOf([&] { button = MyEtc::createSimpleButton4Image(u"btn"); });
  EXPECT_EQ(lines, (std::vector<std::string>{"def create", "up create", "click create", "hit create", "btn create"}));
  const BitmapData& up = state(button->upState());
  ASSERT_EQ(up.width(), 40);
  ASSERT_EQ(up.height(), 20);
  EXPECT_EQ(up.getPixel32(5, 5), 0xFF808080u);
  // 0x80 * 1.2 = 0x9A, * 0.8 = 0x66, alpha 0.8 = 0xCC.
  const uint32_t over = state(button->overState()).getPixel32(5, 5);
  EXPECT_NEAR(double(over >> 24), 0xCC, 1);
  EXPECT_NEAR(double((over >> 16) & 0xFF), 0x9A, 2);
  EXPECT_NEAR(double(over & 0xFF), 0x66, 2);
  const uint32_t down = state(button->downState()).getPixel32(5, 5);
  EXPECT_NEAR(double((down >> 16) & 0xFF), 0x66, 2);
  EXPECT_NEAR(double((down >> 8) & 0xFF), 0x9A, 2);
  // With its own over picture, that one shows untinted.
  addPicture(u"btn_up.png", 40, 20, 0xFF0000FF);
  button = MyEtc::createSimpleButton4Image(u"btn", u"OK");
  EXPECT_EQ(state(button->overState()).getPixel32(39, 19), 0xFF0000FFu);
  EXPECT_EQ(state(button->upState()).width(), 2 * 24);  // the label's 24 pixels a character
  EXPECT_EQ(state(button->upState()).height(), 96);
}

}  // namespace
