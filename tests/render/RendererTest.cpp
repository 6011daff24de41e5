// The stage drawn into a frame, and the drawing rules every frame and every
// BitmapData::draw share: blend modes, layers, masks, colour transforms
// concatenated down to the leaves, hidden objects.
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/Bitmap.hpp"
#include "platform/pixels/Painting.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/render/Renderer.hpp"

using namespace platform;

namespace {

std::shared_ptr<Bitmap> solid(int w, int h, uint32_t argb, double x = 0, double y = 0) {
  auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(w, h, true, argb));
  bitmap->setX(x);
  bitmap->setY(y);
  return bitmap;
}

// Channel-wise closeness, for results that pass through rounding twice.
void expectNear(uint32_t actual, uint32_t expected, int tolerance = 2) {
  for (int shift : {24, 16, 8, 0}) {
    EXPECT_NEAR(double((actual >> shift) & 0xFF), double((expected >> shift) & 0xFF), tolerance)
        << std::hex << "actual 0x" << actual << " expected 0x" << expected;
  }
}

}  // namespace

TEST(Renderer, FrameShowsTheStageColourBeneathTheList) {
  Stage stage(20, 10, 0x336699);
  stage.addChild(solid(5, 5, 0xFFFF0000, 10, 2));
  Renderer renderer;
  const BitmapData& frame = renderer.render(stage);
  EXPECT_EQ(frame.width(), 20);
  EXPECT_EQ(frame.getPixel32(0, 0), 0xFF336699u);
  EXPECT_EQ(frame.getPixel32(12, 4), 0xFFFF0000u);
  stage.setStageSize(30, 15);
  EXPECT_EQ(renderer.render(stage).width(), 30);
}

TEST(Renderer, WhatAnOpaquePictureHidesStaysHiddenAndWhatShowsThroughIsDrawn) {
  Stage stage(10, 10, 0xFFFFFF);
  stage.addChild(solid(10, 10, 0xFF00FF00));
  stage.addChild(solid(10, 10, 0xFF0000FF));
  auto veil = solid(10, 10, 0x80FF0000);
  stage.addChild(veil);
  Renderer renderer;
  expectNear(renderer.render(stage).getPixel32(5, 5), 0xFF80007F);
  // Made opaque by its colour transform's offset, the top one hides all.
  veil->setColorTransform(ColorTransform(1, 1, 1, 1, 0, 0, 0, 255));
  EXPECT_EQ(renderer.render(stage).getPixel32(5, 5), 0xFFFF0000u);
  // Moved off by half a pixel, it no longer covers the whole frame.
  veil->setX(0.5);
  veil->setPixelSnapping(PixelSnapping::NEVER);
  EXPECT_EQ(renderer.render(stage).getPixel32(0, 5), 0xFF0000FFu);
}

TEST(Renderer, HiddenObjectsAndEverythingInsideThemAreNotDrawn) {
  Stage stage(4, 4, 0x000000);
  auto holder = std::make_shared<Sprite>();
  holder->addChild(solid(4, 4, 0xFFFFFFFF));
  stage.addChild(holder);
  holder->setVisible(false);
  Renderer renderer;
  EXPECT_EQ(renderer.render(stage).getPixel32(1, 1), 0xFF000000u);
}

TEST(Renderer, ColourTransformsConcatenateDownToTheLeaves) {
  auto outer = std::make_shared<Sprite>();
  auto inner = std::make_shared<Sprite>();
  auto picture = solid(2, 2, 0xFF804020);
  auto shape = std::make_shared<Shape>();
  shape->graphics().beginFill(0x804020);
  shape->graphics().drawRect(2, 0, 2, 2);
  inner->addChild(picture);
  inner->addChild(shape);
  outer->addChild(inner);
  outer->setColorTransform(ColorTransform(2, 1, 1, 1, 0, 0, 0, 0));
  inner->setColorTransform(ColorTransform(1, 0.5, 1, 1, 0, 0, 100, 0));
  Sprite root;
  root.addChild(outer);
  BitmapData target(4, 2, true, 0);
  target.draw(root);
  // red 128*2 clamped; green 64*0.5; blue 32+100.
  EXPECT_EQ(target.getPixel32(0, 0), 0xFFFF2084u);
  EXPECT_EQ(target.getPixel32(3, 1), 0xFFFF2084u);
}

TEST(Renderer, AlphaReachesTheLeavesUnlessTheObjectIsALayer) {
  // Two overlapping opaque pictures at half alpha: drawn one by one the lower
  // one shows through; as a layer they merge first and fade as one.
  const auto scene = [](BlendMode mode) {
    auto group = std::make_shared<Sprite>();
    group->addChild(solid(2, 1, 0xFFFF0000));
    group->addChild(solid(1, 1, 0xFF0000FF, 1, 0));
    group->setAlpha(0.5);
    group->setBlendMode(mode);
    Sprite root;
    root.addChild(group);
    BitmapData target(2, 1, true, 0xFFFFFFFF);
    target.draw(root);
    return target.getPixel32(1, 0);
  };
  expectNear(scene(BlendMode::NORMAL), 0xFF7F3FBF, 3);  // blue over (red over white), each at half
  expectNear(scene(BlendMode::LAYER), 0xFF7F7FFF);      // blue at half over white
}

TEST(Renderer, BlendModes) {
  struct Case {
    BlendMode mode;
    uint32_t expected;
  };
  // A base of 0xFF806040 under an opaque 0xFF40A0C0.
  const std::vector<Case> cases = {
      {BlendMode::NORMAL, 0xFF40A0C0}, {BlendMode::MULTIPLY, 0xFF203C30},   {BlendMode::SCREEN, 0xFFA0C4D0},
      {BlendMode::ADD, 0xFFC0FFFF},    {BlendMode::DIFFERENCE, 0xFF404080}, {BlendMode::LIGHTEN, 0xFF80A0C0},
      {BlendMode::DARKEN, 0xFF406040}, {BlendMode::ERASE, 0x00000000},      {BlendMode::ALPHA, 0xFF806040},
  };
  for (const Case& c : cases) {
    auto top = solid(1, 1, 0xFF40A0C0);
    top->setBlendMode(c.mode);
    Sprite root;
    root.addChild(top);
    BitmapData target(1, 1, true, 0xFF806040);
    target.draw(root);
    SCOPED_TRACE(toUtf8(blendModeName(c.mode)));
    expectNear(target.getPixel32(0, 0), c.expected, 3);
  }
}

TEST(Renderer, BlendModeNamesRoundTrip) {
  for (const char16_t* name : {u"normal", u"layer", u"multiply", u"screen", u"add", u"erase", u"hardlight"}) {
    EXPECT_EQ(blendModeName(blendModeFromName(name)), name);
  }
  EXPECT_EQ(blendModeFromName(u"nonsense"), BlendMode::NORMAL);
}

TEST(Renderer, LayersLandWhereTheirObjectIs) {
  // A layer is drawn into a surface of its own covering only the object;
  // its content must land back in the same place.
  auto layer = std::make_shared<Sprite>();
  layer->addChild(solid(2, 2, 0x80FF0000, 2, 1));
  layer->setX(3);
  layer->setY(4);
  layer->setBlendMode(BlendMode::LAYER);
  Sprite root;
  root.addChild(layer);
  BitmapData target(10, 10, true, 0);
  target.draw(root);
  EXPECT_EQ(target.getPixel32(4, 4), 0u);
  EXPECT_EQ(target.getPixel32(5, 5), 0x80FF0000u);
  EXPECT_EQ(target.getPixel32(6, 6), 0x80FF0000u);
  EXPECT_EQ(target.getPixel32(7, 7), 0u);
}

TEST(Renderer, AMaskCutsTheObjectAndIsNotDrawnItself) {
  auto root = std::make_shared<Sprite>();
  auto picture = solid(6, 6, 0xFF00FF00);
  auto mask = std::make_shared<Shape>();
  mask->graphics().beginFill(0xFF0000);
  mask->graphics().drawRect(2, 2, 2, 2);
  root->addChild(picture);
  root->addChild(mask);
  picture->setMask(mask);
  BitmapData target(6, 6, true, 0);
  target.draw(*root);
  EXPECT_EQ(target.getPixel32(1, 1), 0u);
  EXPECT_EQ(target.getPixel32(2, 2), 0xFF00FF00u);
  EXPECT_EQ(target.getPixel32(3, 3), 0xFF00FF00u);
  EXPECT_EQ(target.getPixel32(4, 4), 0u);
}

TEST(Renderer, FadedPictureOverAnotherOnTheFastAndTheGeneralPath) {
  // The same half-faded picture drawn at a whole pixel (copied by hand) and
  // through a clip at a half-pixel scale of one (sampled by cairo) agree.
  const auto drawAt = [](double x, bool clipped) {
    Sprite root;
    root.addChild(solid(4, 4, 0xFF0000FF));
    auto top = solid(4, 4, 0xC0FF8000, x, 0);
    top->setAlpha(0.5);
    top->setPixelSnapping(PixelSnapping::NEVER);
    root.addChild(top);
    BitmapData target(4, 4, true, 0);
    target.draw(root, std::nullopt, std::nullopt, BlendMode::NORMAL,
                clipped ? std::optional<Rectangle>(Rectangle(0, 0, 3, 3)) : std::nullopt);
    return target.getPixel32(2, 2);
  };
  expectNear(drawAt(0, false), drawAt(1e-7, false), 1);
  expectNear(drawAt(0, true), drawAt(0, false), 0);
  expectNear(drawAt(0, false), 0xFF60309F, 3);  // 3/4 alpha faded by half over blue
}

namespace {
// One object with filters, drawn on a transparent 12 x 12 picture.
std::shared_ptr<BitmapData> drawnWithFilters(std::shared_ptr<DisplayObject> object, std::vector<BitmapFilter> filters) {
  object->setFilters(std::move(filters));
  Sprite root;
  root.addChild(object);
  auto target = std::make_shared<BitmapData>(12, 12, true, 0);
  target->draw(root);
  return target;
}
}  // namespace

TEST(Renderer, ColourMatrixFilterSwapsChannels) {
  BitmapFilter swap;
  swap.kind = BitmapFilter::Kind::ColorMatrix;
  swap.matrix = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  auto picture = solid(4, 4, 0xFFFF8000, 2, 2);
  const auto targetPicture = drawnWithFilters(picture, {swap});
  const BitmapData& target = *targetPicture;
  EXPECT_EQ(target.getPixel32(3, 3), 0xFF0080FFu);
  EXPECT_EQ(target.getPixel32(0, 0), 0u);
}

TEST(Renderer, BlurSpreadsBeyondTheObject) {
  BitmapFilter blur;
  blur.blurX = blur.blurY = 4;
  const auto targetPicture = drawnWithFilters(solid(2, 2, 0xFFFFFFFF, 5, 5), {blur});
  const BitmapData& target = *targetPicture;
  EXPECT_GT(target.getPixel32(4, 5) >> 24, 0u);  // outside the picture, reached by the blur
  EXPECT_LT(target.getPixel32(5, 5) >> 24, 255u);
  EXPECT_EQ(target.getPixel32(0, 0), 0u);
}

TEST(Renderer, DropShadowLiesBeneathAndBesideTheObject) {
  BitmapFilter shadow;
  shadow.kind = BitmapFilter::Kind::DropShadow;
  shadow.blurX = shadow.blurY = 0;
  shadow.distance = 3;
  shadow.angle = 0;
  shadow.color = 0x0000FF;
  const auto targetPicture = drawnWithFilters(solid(4, 4, 0xFFFF0000, 2, 2), {shadow});
  const BitmapData& target = *targetPicture;
  EXPECT_EQ(target.getPixel32(3, 3), 0xFFFF0000u);  // the object itself, over its shadow
  EXPECT_EQ(target.getPixel32(7, 3), 0xFF0000FFu);  // the shadow, three pixels to the right
  EXPECT_EQ(target.getPixel32(3, 8), 0u);
  shadow.hideObject = true;
  const auto alonePicture = drawnWithFilters(solid(4, 4, 0xFFFF0000, 2, 2), {shadow});
  const BitmapData& alone = *alonePicture;
  EXPECT_EQ(alone.getPixel32(3, 3), 0u);
  EXPECT_EQ(alone.getPixel32(7, 3), 0xFF0000FFu);
}

namespace {

std::vector<uint32_t> framePixels(const Stage& stage) {
  Renderer renderer;
  const BitmapData& frame = renderer.render(stage);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) pixels.push_back(frame.getPixel32(x, y));
  }
  return pixels;
}

struct LetterboxCase {
  const char* name;
  int stageWidth, stageHeight;
  Matrix matrix;  // of a 40 x 30 opaque picture with a half-transparent one over it
};

}  // namespace

// A stage scaled into a window of another shape: the stage's colour is
// needed only beside the picture that covers the middle. The frame must be
// what filling the whole frame first gives.
TEST(Renderer, TheStageColourBesideAScaledPictureIsTheSameAsUnderAWholeFill) {
  const LetterboxCase cases[] = {
      {"bands left and right", 96, 54, Matrix(1.8, 0, 0, 1.8, 12, 0)},
      {"bands above and below", 40, 50, Matrix(1, 0, 0, 1, 0, 10)},
      {"bands of fractional width", 97, 54, Matrix(1.8, 0, 0, 1.8, 12.5, 0)},
      {"off the middle", 96, 54, Matrix(1.8, 0, 0, 1.8, 5, 0)},
      {"smaller than the stage both ways", 80, 60, Matrix(1, 0, 0, 1, 20, 15)},
      {"the whole stage", 72, 54, Matrix(1.8, 0, 0, 1.8, 0, 0)},
  };
  for (const auto& c : cases) {
    Stage stage(c.stageWidth, c.stageHeight, 0x336699);
    auto holder = std::make_shared<Sprite>();
    holder->transform().setMatrix(c.matrix);
    auto picture = std::make_shared<BitmapData>(40, 30, true, 0xFF000000);
    for (int y = 0; y < 30; ++y) picture->fillRect(Rectangle(0, y, 40, 1), 0xFF000000u | uint32_t(y * 8) << 8);
    holder->addChild(std::make_shared<Bitmap>(picture));
    holder->addChild(solid(10, 10, 0x80FF0000, 30, 25));
    stage.addChild(holder);
    const auto fast = framePixels(stage);
    setDrawingShortcuts(false);
    const auto plain = framePixels(stage);
    setDrawingShortcuts(true);
    EXPECT_EQ(fast, plain) << c.name;
  }
}

// What lies under an opaque picture is not drawn where the picture hides all
// of it, even when the picture covers only the middle of the frame; whatever
// shows past it (a line's join, an edge, a thing beside it) must still be
// drawn, and the frame be the one drawn without the shortcut.
TEST(Renderer, WhatAnOpaquePictureHidesBesideTheBandsIsLeftOut) {
  struct Beneath {
    const char* name;
    std::function<std::shared_ptr<DisplayObject>()> make;
  };
  const Beneath cases[] = {
      {"a ground as large as the picture",
       [] {
         auto ground = std::make_shared<Shape>();
         ground->graphics().beginFill(0x14141C);
         ground->graphics().drawRect(0, 0, 40, 30);
         return ground;
       }},
      {"a line whose joins reach past the picture",
       [] {
         auto outline = std::make_shared<Shape>();
         outline->graphics().lineStyle(3, 0xFF00FF);
         outline->graphics().moveTo(2, 2);
         outline->graphics().lineTo(38, 15);
         outline->graphics().lineTo(2, 28);
         return outline;
       }},
      {"a picture a pixel larger", [] { return solid(41, 30, 0xFF00FF00, -0.5, 0); }},
      {"a picture beside it", [] { return solid(10, 10, 0xFF00FF00, 38, 5); }},
      {"a ground with a fractional edge",
       [] {
         auto ground = std::make_shared<Shape>();
         ground->graphics().beginFill(0xFFFF00);
         ground->graphics().drawRect(0, 0, 40.3, 30);
         return ground;
       }},
  };
  for (const auto& c : cases) {
    Stage stage(96, 54, 0x336699);
    auto holder = std::make_shared<Sprite>();
    holder->transform().setMatrix(Matrix(1.8, 0, 0, 1.8, 12, 0));
    holder->addChild(c.make());
    auto picture = std::make_shared<BitmapData>(40, 30, true, 0xFF000000);
    for (int y = 0; y < 30; ++y) picture->fillRect(Rectangle(0, y, 40, 1), 0xFF000000u | uint32_t(y * 8) << 8);
    holder->addChild(std::make_shared<Bitmap>(picture));
    stage.addChild(holder);
    const auto fast = framePixels(stage);
    setDrawingShortcuts(false);
    const auto plain = framePixels(stage);
    setDrawingShortcuts(true);
    EXPECT_EQ(fast, plain) << c.name;
  }
}
