/*
 * Checks ClipDescription::parse, which turns a clip description's JSON into a frame rate, symbols
 * keyed by id with their kind taken from the numeric "type", a root sprite, and maps from class
 * names to symbols and to bitmap paths. Positions, translations, colour offsets, rectangles and
 * shape coordinates are read in twentieths, while glyph outlines, font heights of dynamic text and
 * filter arguments are kept as written. Values of the wrong JSON kind are treated as absent
 * instead of failing, and only text that is not JSON at all throws platform::Error.
 */
#include "platform/bundle/ClipDescription.hpp"

#include <gtest/gtest.h>

#include "platform/core/Error.hpp"

namespace {

using platform::ClipDescription;
using platform::Value;
using namespace platform;

// Converts the UTF-8 literal to the platform String before parsing.
ClipDescription parse(const char* json) { return ClipDescription::parse(fromUtf8(json)); }

TEST(ClipDescription, RootIsAPositionNotAnId) {
  // root 3 selects the fourth array element, the sprite with id 0, not the sprite with id 3.
  const ClipDescription d = parse(R"({"frameRate": 24, "root": 3, "symbols": [
      {"type": 5, "id": 3, "frames": []},
      {"type": 4, "id": 1},
      {"type": 5, "id": 2, "frames": [{}, {}]},
      {"type": 5, "id": 0, "frames": [{}]}]})");
  EXPECT_EQ(d.frameRate, 24);
  ASSERT_TRUE(d.root);
  EXPECT_EQ(d.root->id, 0);
  EXPECT_EQ(d.root->frames.size(), 1u);
}

TEST(ClipDescription, NullsCountInRootPositionAndOnlyASpriteIsARoot) {
  // The leading null still takes position 0, so root 1 lands on the sprite with id 9.
  const ClipDescription d = parse(R"({"root": 1, "symbols": [null, {"type": 5, "id": 9}]})");
  ASSERT_TRUE(d.root);
  EXPECT_EQ(d.root->id, 9);
  // A root pointing at a shape gives no root. So do a position past the end of the array and a
  // missing "root".
  EXPECT_FALSE(parse(R"({"root": 0, "symbols": [{"type": 4, "id": 9}]})").root);
  EXPECT_FALSE(parse(R"({"root": 5, "symbols": [{"type": 5, "id": 9}]})").root);
  EXPECT_FALSE(parse(R"({"symbols": [{"type": 5, "id": 9}]})").root);
}

TEST(ClipDescription, KindsByTypeAbsentIsBitmapSevenAndAboveMakeNothing) {
  const ClipDescription d = parse(R"({"symbols": [
      {"id": 1, "path": "a.png"}, {"type": null, "id": 2}, {"type": 1, "id": 3}, {"type": 2, "id": 4},
      {"type": 3, "id": 5}, {"type": 4, "id": 6}, {"type": 5, "id": 7}, {"type": 6, "id": 8},
      {"type": 7, "id": 9}, {"type": 40, "id": 10}, 17]})");
  // Symbols 1 and 2 become bitmaps: one has no "type" and the other's type is null.
  EXPECT_TRUE(std::holds_alternative<BitmapSymbol>(*d.find(1)));
  EXPECT_TRUE(std::holds_alternative<BitmapSymbol>(*d.find(2)));
  EXPECT_TRUE(std::holds_alternative<ButtonSymbol>(*d.find(3)));
  EXPECT_TRUE(std::holds_alternative<DynamicTextSymbol>(*d.find(4)));
  EXPECT_TRUE(std::holds_alternative<FontSymbol>(*d.find(5)));
  EXPECT_TRUE(std::holds_alternative<ShapeSymbol>(*d.find(6)));
  EXPECT_TRUE(std::holds_alternative<SpriteSymbol>(*d.find(7)));
  EXPECT_TRUE(std::holds_alternative<StaticTextSymbol>(*d.find(8)));
  EXPECT_EQ(d.find(9), nullptr);
  EXPECT_EQ(d.find(10), nullptr);
  // Eight symbols remain, ids 1 to 8. Types 7 and 40 and the bare number 17 make no symbol.
  EXPECT_EQ(d.symbols.size(), 8u);
  // Only the two untyped symbols count as bitmaps.
  EXPECT_EQ(d.bitmapSymbols.size(), 2u);
}

// Class names are kept for the bitmap, the sprite and the button, but the shape's class name is
// dropped.
TEST(ClipDescription, ClassNamesNameSymbolsAndBitmapPaths) {
  const ClipDescription d = parse(R"({"symbols": [
      {"type": 0, "id": 1, "className": "Pic", "path": "img/pic.png", "alpha": "img/pic_a.png", "smooth": true},
      {"type": 5, "id": 2, "className": "Answer", "baseClassName": "game.AnswerPlate"},
      {"type": 1, "id": 3, "className": "Knob"},
      {"type": 4, "id": 4, "className": "IgnoredOnShapes"}]})");
  ASSERT_NE(d.findByClassName(u"Answer"), nullptr);
  EXPECT_EQ(symbolId(*d.findByClassName(u"Answer")), 2);
  EXPECT_EQ(symbolId(*d.findByClassName(u"Knob")), 3);
  EXPECT_EQ(d.findByClassName(u"IgnoredOnShapes"), nullptr);
  // A bitmap's class name also maps straight to its picture path.
  EXPECT_EQ(d.bitmapPathsByClassName.at(u"Pic"), u"img/pic.png");
  const auto& pic = std::get<BitmapSymbol>(*d.find(1));
  EXPECT_EQ(pic.alpha, u"img/pic_a.png");
  EXPECT_TRUE(pic.smooth);
  EXPECT_EQ(std::get<SpriteSymbol>(*d.find(2)).baseClassName, u"game.AnswerPlate");
}

TEST(ClipDescription, MatrixTranslationIsCutToIntegersThenTwentieths) {
  const ClipDescription d = parse(R"({"symbols": [{"type": 5, "id": 1, "frames": [{"objects": [
      {"type": 0, "id": 1, "symbol": 2, "depth": 1, "matrix": [0.5, 0.25, -0.25, 2, 219.9, -41.7]},
      {"type": 0, "id": 2, "symbol": 2, "depth": 2, "matrix": [2]},
      {"type": 0, "id": 3, "symbol": 2, "depth": 3}]}]}]})");
  const auto& objects = std::get<SpriteSymbol>(*d.find(1)).frames[0].objects;
  ASSERT_EQ(objects.size(), 3u);
  // Each translation is cut toward zero before it is divided: 219.9 becomes 219 / 20 = 10.95, and
  // -41.7 becomes -41 / 20 = -2.05. The first four elements are kept as written.
  EXPECT_EQ(*objects[0].matrix, Matrix(0.5, 0.25, -0.25, 2, 219 / 20.0, -41 / 20.0));
  // A short array fills only what it has, so b, c and d become 0 rather than the identity values.
  EXPECT_EQ(*objects[1].matrix, Matrix(2, 0, 0, 0, 0, 0));  // missing elements are 0
  // An object without "matrix" has no matrix at all, not an identity one.
  EXPECT_FALSE(objects[2].matrix);
}

// The four multipliers are in twentieths, so 20 becomes 1 and 10 becomes 0.5. The offsets are in
// twentieths too: 2000, -400 and 20 become 100, -20 and 1.
TEST(ClipDescription, ColorTransformInTwentieths) {
  const ClipDescription d = parse(R"({"symbols": [{"type": 5, "id": 1, "frames": [{"objects": [
      {"id": 1, "colorTransform": [20, 20, 20, 20, 0, 0, 0, 0]},
      {"id": 2, "colorTransform": [10, 10, 10, 20, 0, 0, 0, 0]},
      {"id": 3, "colorTransform": [20, 20, 20, 20, 2000, -400, 20, 0]}]}]}]})");
  const auto& objects = std::get<SpriteSymbol>(*d.find(1)).frames[0].objects;
  EXPECT_TRUE(objects[0].colorTransform->isIdentity());
  EXPECT_EQ(*objects[1].colorTransform, ColorTransform(0.5, 0.5, 0.5, 1));
  // With red, green and blue halved and alpha at 1: 0x80 becomes 0x40, 0xC0 becomes 0x60, 0x40
  // becomes 0x20, and the alpha byte 0xFF is kept.
  EXPECT_EQ(objects[1].colorTransform->apply(0xFF80C040), 0xFF406020u);
  EXPECT_EQ(*objects[2].colorTransform, ColorTransform(1, 1, 1, 1, 100, -20, 1, 0));
}

// The scale9Grid [20, 40, 200, 400] becomes Rectangle(1, 2, 10, 20). A frame's "label" wins over
// its "labels" array. Object type 0 places, 1 updates and 2 removes.
TEST(ClipDescription, FrameFieldsLabelsAndObjectFields) {
  const ClipDescription d = parse(R"({"symbols": [{"type": 5, "id": 1, "scale9Grid": [20, 40, 200, 400], "frames": [
      {"label": "start", "labels": ["ignored"], "scriptSource": "stop();", "objects": [
        {"type": 0, "id": 7, "symbol": 3, "depth": 5, "clipDepth": 9, "name": "mask", "blendMode": "multiply",
         "cacheAsBitmap": true, "visible": false, "filters": [[0, 8, 2, 3], [3, 16711680, 0.5]]}]},
      {"labels": ["a", "b"], "objects": []},
      {"objects": [{"type": 1, "id": 7}, {"type": 2, "id": 7, "depth": 5}]}]}]})");
  const auto& s = std::get<SpriteSymbol>(*d.find(1));
  EXPECT_EQ(*s.scale9Grid, Rectangle(1, 2, 10, 20));
  ASSERT_EQ(s.frames.size(), 3u);
  EXPECT_EQ(s.frames[0].labels, std::vector<String>{u"start"});
  EXPECT_EQ(s.frames[0].scriptSource, u"stop();");
  EXPECT_EQ(s.frames[1].labels, (std::vector<String>{u"a", u"b"}));
  EXPECT_TRUE(s.frames[1].objects.empty());
  const FrameObjectData& placed = s.frames[0].objects[0];
  EXPECT_EQ(placed.kind, FrameObjectData::Kind::Place);
  EXPECT_EQ(placed.id, 7);
  EXPECT_EQ(placed.symbol, 3);
  EXPECT_EQ(placed.depth, 5);
  EXPECT_EQ(placed.clipDepth, 9);
  EXPECT_EQ(placed.name, u"mask");
  EXPECT_EQ(placed.blendMode, u"multiply");
  EXPECT_EQ(placed.cacheAsBitmap, true);
  EXPECT_EQ(placed.visible, false);
  ASSERT_EQ(placed.filters->size(), 2u);
  // Filter arrays start with a kind code, where 0 is a blur and 3 a glow, and their arguments are
  // not read in twentieths.
  const auto& blur = std::get<BlurFilterData>((*placed.filters)[0]);
  EXPECT_EQ(blur.blurX, 8);
  EXPECT_EQ(blur.blurY, 2);
  EXPECT_EQ(blur.quality, 3);
  const auto& glow = std::get<GlowFilterData>((*placed.filters)[1]);
  EXPECT_EQ(glow.color, 0xFF0000u);
  EXPECT_EQ(glow.alpha, 0.5);
  EXPECT_EQ(glow.blurX, 6);  // missing arguments keep the filter's defaults
  const auto& update = s.frames[2].objects[0];
  EXPECT_EQ(update.kind, FrameObjectData::Kind::Update);
  // Fields an update does not give stay unset, unlike the explicit false on the placed object.
  EXPECT_FALSE(update.visible);
  EXPECT_FALSE(update.name);
  EXPECT_FALSE(update.clipDepth);
  EXPECT_EQ(s.frames[2].objects[1].kind, FrameObjectData::Kind::Remove);
}

// Codes read here: 1 fill, 8 move, 7 line, 4 curve, 6 line style, 0 bitmap fill, 2 gradient fill,
// 3 no line and 5 end fill. The string "junk", the 9 and the 2.5 make no command, so 9 commands
// remain.
TEST(ClipDescription, ShapeCommandsSkipWhatIsNotACommand) {
  const ClipDescription d = parse(R"({"symbols": [{"type": 4, "id": 1, "commands": [
      1, 16711680, 1,
      "junk", 9, 2.5,
      8, 200, 400,
      7, 410.9, 400,
      4, 0, 0, -20, 20,
      6, 2, 255, 0.5, true, 1, 0, 1, 3,
      0, 4, [1, 0, 0, 1, 40, 60], true, false,
      2, 1, [255, 65280], [1, 0.5], [0, 255], [0.05, 0, 0, 0.05, 100, 100], 0, 1, 0.25,
      3, 5]}]})");
  const auto& c = std::get<ShapeSymbol>(*d.find(1)).commands;
  ASSERT_EQ(c.size(), 9u);
  EXPECT_EQ(std::get<FillCommand>(c[0]).color, 0xFF0000u);
  EXPECT_EQ(std::get<FillCommand>(c[0]).alpha, 1);
  EXPECT_EQ(std::get<MoveToCommand>(c[1]).x, 10);
  EXPECT_EQ(std::get<MoveToCommand>(c[1]).y, 20);
  // 410.9 is cut to 410 before it is divided by 20, the same as matrix translations.
  EXPECT_EQ(std::get<LineToCommand>(c[2]).x, 410 / 20.0);
  // The curve's third argument is -20, and -20 / 20 gives anchorX -1.
  EXPECT_EQ(std::get<CurveCommand>(c[3]).anchorX, -1);
  const auto& line = std::get<LineStyleCommand>(c[4]);
  EXPECT_EQ(line.thickness, 2);  // taken as it stands
  EXPECT_EQ(line.color, 255u);
  EXPECT_TRUE(line.pixelHinting);
  EXPECT_EQ(line.miterLimit, 3);
  const auto& bitmapFill = std::get<BitmapFillCommand>(c[5]);
  EXPECT_EQ(bitmapFill.bitmapId, 4);
  // The bitmap fill's translation of 40 and 60 becomes 2 and 3, and its scale is kept.
  EXPECT_EQ(*bitmapFill.matrix, Matrix(1, 0, 0, 1, 2, 3));
  EXPECT_TRUE(bitmapFill.repeat);
  const auto& gradient = std::get<GradientFillCommand>(c[6]);
  EXPECT_EQ(gradient.fillType, 1);
  EXPECT_EQ(gradient.colors, (std::vector<std::uint32_t>{255, 65280}));
  EXPECT_EQ(gradient.ratios, (std::vector<double>{0, 255}));
  EXPECT_EQ(gradient.interpolationMethod, 1);
  EXPECT_EQ(gradient.focalPointRatio, 0.25);
  EXPECT_TRUE(std::holds_alternative<NoLineCommand>(c[7]));
  EXPECT_TRUE(std::holds_alternative<EndFillCommand>(c[8]));
}

// The list ends after one argument of the move, so y is read as 0. x is 40 / 20 = 2.
TEST(ClipDescription, CommandCutShortReadsMissingArgumentsAsZero) {
  const ClipDescription d = parse(R"({"symbols": [{"type": 4, "id": 1, "commands": [8, 40]}]})");
  const auto& c = std::get<ShapeSymbol>(*d.find(1)).commands;
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(std::get<MoveToCommand>(c[0]).x, 2);
  EXPECT_EQ(std::get<MoveToCommand>(c[0]).y, 0);
}

// Dynamic text keeps its colour, font height and left margin as written, but its rect is divided
// by 20: -40, -20, 2000 and 600 become -2, -1, 100 and 30. Static text divides its matrix
// translation and each record's offset, font height and advances by 20. A font's glyph outlines
// are not divided.
TEST(ClipDescription, TextsAndFonts) {
  const ClipDescription d = parse(R"({"symbols": [
      {"type": 2, "id": 1, "align": "center", "fontName": "Pen", "text": "Hi", "color": 4278190335,
       "fontHeight": 480, "fontID": 3, "leftMargin": 40, "multiline": true, "wordWrap": true,
       "rect": [-40, -20, 2000, 600]},
      {"type": 3, "id": 3, "name": "Pen", "ascent": 900, "descent": 200, "bold": true, "codes": [65, 66],
       "advances": [512, 600], "glyphs": [[8, 0, 0, 7, 1024, 0, 7, 1024, 1024, 5], []]},
      {"type": 6, "id": 4, "matrix": [1, 0, 0, 1, 200, 400], "records": [
        {"fontID": 3, "color": 2164260863, "offset": [20, 400], "fontHeight": 400, "glyphs": [0, 1],
         "advances": [200, 240]}]}]})");
  const auto& dynamic = std::get<DynamicTextSymbol>(*d.find(1));
  EXPECT_EQ(dynamic.text, u"Hi");
  EXPECT_EQ(dynamic.align, u"center");
  EXPECT_EQ(dynamic.color, 0xFF0000FFu);
  EXPECT_EQ(dynamic.fontHeight, 480);
  EXPECT_EQ(dynamic.leftMargin, 40);
  EXPECT_TRUE(dynamic.multiline);
  // "border" is not given, so it reads as false.
  EXPECT_FALSE(dynamic.border);
  EXPECT_EQ(*dynamic.rect, Rectangle(-2, -1, 100, 30));

  const auto& font = std::get<FontSymbol>(*d.find(3));
  EXPECT_EQ(font.codes, (std::vector<int>{65, 66}));
  ASSERT_EQ(font.glyphs.size(), 2u);
  // Glyph outlines keep their own units: a square of 1024.
  EXPECT_EQ(std::get<LineToCommand>(font.glyphs[0][1]).x, 1024);
  EXPECT_TRUE(font.glyphs[1].empty());

  const auto& text = std::get<StaticTextSymbol>(*d.find(4));
  EXPECT_EQ(*text.matrix, Matrix(1, 0, 0, 1, 10, 20));
  ASSERT_EQ(text.records.size(), 1u);
  const auto& record = text.records[0];
  EXPECT_EQ(record.color, 0x80FFFFFFu);
  EXPECT_EQ(*record.offset, Point(1, 20));
  EXPECT_EQ(record.fontHeight, 20);
  EXPECT_EQ(record.advances, (std::vector<double>{10, 12}));
}

// Each button state is parsed as an inline sprite. A state that is absent stays empty, while
// hitState with one empty frame is present.
TEST(ClipDescription, ButtonStatesAreInlineSprites) {
  const ClipDescription d = parse(R"({"symbols": [{"type": 1, "id": 1,
      "upState": {"frames": [{"objects": [{"id": 1, "symbol": 2, "depth": 1}]}]},
      "hitState": {"frames": [{}]}}]})");
  const auto& b = std::get<ButtonSymbol>(*d.find(1));
  ASSERT_TRUE(b.upState);
  EXPECT_EQ(b.upState->frames[0].objects[0].symbol, 2);
  EXPECT_FALSE(b.overState);
  EXPECT_TRUE(b.hitState);
}

// A string frameRate gives 0. The id "12" is still found by find(12), so a numeric string id is
// read as its number. frames given as 4 and commands given as an object read as empty. Of the two
// records, the number is skipped and the object with a bad offset is kept. A top-level array, or a
// symbols value that is not an array, gives no symbols.
TEST(ClipDescription, WrongKindsOfValuesCountAsAbsent) {
  const ClipDescription d = parse(R"({"frameRate": "fast", "symbols": [{"type": 5, "id": "12", "frames": 4},
      {"type": 4, "id": 2, "commands": {"a": 1}}, {"type": 6, "id": 3, "records": [1, {"offset": 5}]}]})");
  EXPECT_EQ(d.frameRate, 0);
  EXPECT_TRUE(std::get<SpriteSymbol>(*d.find(12)).frames.empty());
  EXPECT_TRUE(std::get<ShapeSymbol>(*d.find(2)).commands.empty());
  EXPECT_EQ(std::get<StaticTextSymbol>(*d.find(3)).records.size(), 1u);
  EXPECT_TRUE(parse("[1, 2]").symbols.empty());
  EXPECT_TRUE(parse(R"({"symbols": 3})").symbols.empty());
}

// Only text that is not JSON makes parse throw.
TEST(ClipDescription, TextThatIsNotJsonFails) { EXPECT_THROW(parse("{\"symbols\": [}"), platform::Error); }

}  // namespace
