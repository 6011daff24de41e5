// Shapes drawn on pixels: solid, gradient and picture fills, lines.
#include <gtest/gtest.h>

#include "platform/pixels/BitmapData.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"

using namespace platform;

TEST(Shape, SolidFillCoversItsRectangleOnly) {
  Shape shape;
  shape.graphics().beginFill(0xFF0000, 0.5);
  shape.graphics().drawRect(2, 2, 4, 4);
  shape.graphics().endFill();
  BitmapData target(8, 8, true, 0xFFFFFFFF);
  target.draw(shape);
  EXPECT_EQ(target.getPixel32(1, 1), 0xFFFFFFFFu);
  const uint32_t inside = target.getPixel32(3, 3);
  EXPECT_EQ(inside >> 24, 0xFFu);
  EXPECT_EQ((inside >> 16) & 0xFF, 0xFFu);
  EXPECT_NEAR(double(inside & 0xFF), 127, 2);
  EXPECT_EQ(target.getPixel32(6, 6), 0xFFFFFFFFu);
  // Bounds asked in the shape's own space come back as exactly the drawn rectangle.
  EXPECT_EQ(shape.getBounds(&shape), Rectangle(2, 2, 4, 4));
}

TEST(Shape, FillColoursPassThroughTheColourTransform) {
  auto shape = std::make_shared<Shape>();
  shape->graphics().beginFill(0x808080);
  shape->graphics().drawRect(0, 0, 4, 4);
  Sprite holder;
  holder.addChild(shape);
  // The transform is set on the child after it is added, and drawing the holder still applies it;
  // the expected pixel reads the arguments as multipliers then offsets: red 0x80 × 2 = 256 clamps
  // to 0xFF, green 0x80 × 0 = 0, blue 0x80 × 1 + 60 = 188 = 0xBC.
  shape->setColorTransform(ColorTransform(2, 0, 1, 1, 0, 0, 60, 0));
  BitmapData target(4, 4, true, 0);
  target.draw(holder);
  EXPECT_EQ(target.getPixel32(1, 1), 0xFFFF00BCu);
}

TEST(Shape, LinearGradientRunsAcrossItsBox) {
  Shape shape;
  Matrix box;  // the gradient square scaled onto 0..100
  // Width 1638.4 × 100/1638.4 = 100 and the translate centres the box on (50,5), so blue ramps
  // from about 0 at x 2, through about 128 at x 50, to above 240 at x 97.
  box.scale(100 / 1638.4, 10 / 1638.4);
  box.translate(50, 5);
  shape.graphics().beginGradientFill(GradientType::LINEAR, {0x000000, 0x0000FF}, {1, 1}, {0, 255}, box);
  shape.graphics().drawRect(0, 0, 100, 10);
  BitmapData target(100, 10, true, 0);
  target.draw(shape);
  EXPECT_LT(target.getPixel32(2, 5) & 0xFF, 16u);
  EXPECT_NEAR(double(target.getPixel32(50, 5) & 0xFF), 128, 8);
  EXPECT_GT(target.getPixel32(97, 5) & 0xFF, 240u);
}

TEST(Shape, BitmapFillRepeatsThePicture) {
  // The 2×2 tile is black with only its top-left pixel white; repeated every 2 pixels, (4,4) maps
  // to (0,0) and is white, while (5,4) maps to (1,0) and stays black.
  auto tile = std::make_shared<BitmapData>(2, 2, true, 0xFF000000);
  tile->setPixel32(0, 0, 0xFFFFFFFF);
  Shape shape;
  shape.graphics().beginBitmapFill(tile);
  shape.graphics().drawRect(0, 0, 6, 6);
  BitmapData target(6, 6, true, 0);
  target.draw(shape);
  EXPECT_EQ(target.getPixel32(4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(target.getPixel32(5, 4), 0xFF000000u);
}

TEST(Shape, LinesAreDrawnAndHit) {
  Shape shape;
  // A 2-wide stroke centred on y 5 covers row 5 but not row 1 or row 8, and hitTestContent counts
  // the stroke as content.
  shape.graphics().lineStyle(2, 0x0000FF);
  shape.graphics().moveTo(0, 5);
  shape.graphics().lineTo(10, 5);
  BitmapData target(10, 10, true, 0);
  target.draw(shape);
  EXPECT_EQ(target.getPixel32(5, 5), 0xFF0000FFu);
  EXPECT_EQ(target.getPixel32(5, 1), 0u);
  EXPECT_TRUE(shape.hitTestContent(5, 5));
  EXPECT_FALSE(shape.hitTestContent(5, 8));
}

TEST(Shape, CurvesCloseIntoAFillAndClearForgetsEverything) {
  Shape shape;
  shape.graphics().beginFill(0x00FF00);
  // No endFill is called, yet the circle is still filled and hit-testable; clear then drops both
  // the fill and the path, leaving empty bounds.
  shape.graphics().drawCircle(10, 10, 8);
  EXPECT_TRUE(shape.hitTestContent(10, 10));
  EXPECT_FALSE(shape.hitTestContent(1, 1));
  BitmapData target(20, 20, true, 0);
  target.draw(shape);
  EXPECT_EQ(target.getPixel32(10, 10), 0xFF00FF00u);
  EXPECT_EQ(target.getPixel32(1, 1), 0u);
  shape.graphics().clear();
  EXPECT_FALSE(shape.hitTestContent(10, 10));
  EXPECT_TRUE(shape.getBounds(&shape).isEmpty());
}
