/*
 * Builds the viewer's still scene under one root sprite on the stage. The scene holds a patterned
 * picture shown twice, plain and tinted, from one shared BitmapData, a filled square with a line
 * beside it, and a four-picture button. A striped veil is added last, so it is drawn over the
 * rest. moveTinted shifts only the tinted copy.
 */
#include "ViewerScene.hpp"

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"

using namespace platform;

namespace viewer {

namespace {

// A picture with a pattern in every channel, half of it semi-transparent.
std::shared_ptr<BitmapData> patternPicture(int width, int height) {
  auto picture = std::make_shared<BitmapData>(width, height, true, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The left half is opaque. On the right, alpha is 0x80 plus y mod 64, so it runs from 0x80
      // to 0xBF and repeats every 64 rows.
      const uint32_t alpha = x < width / 2 ? 0xFF : 0x80 + (y % 64);
      // Red grows with x, green grows with y, and blue is the low byte of x xor y. In the 140 x
      // 100 picture, pixel (70, 50) gets red 127, green 127, blue 116 and alpha 0xB2.
      picture->setPixel32(x, y,
                          (alpha << 24) | (uint32_t(x * 255 / width) << 16) | (uint32_t(y * 255 / height) << 8) |
                              uint32_t((x ^ y) & 0xFF));
    }
  }
  return picture;
}

std::shared_ptr<Bitmap> stateBitmap(uint32_t argb) {
  auto picture = std::make_shared<BitmapData>(90, 40, true, argb);
  // The inner rectangle inverts the colour but keeps the alpha, leaving a 4-pixel border: 4 + 82 +
  // 4 = 90 wide and 4 + 32 + 4 = 40 high.
  picture->fillRect(Rectangle(4, 4, 82, 32), argb ^ 0x00FFFFFF);
  return std::make_shared<Bitmap>(picture);
}

}  // namespace

ViewerScene buildStillScene(Stage& stage) {
  ViewerScene scene;
  stage.setColor(0x203040);
  scene.root = std::make_shared<Sprite>();
  stage.addChild(scene.root);

  const auto picture = patternPicture(140, 100);
  auto plain = std::make_shared<Bitmap>(picture);
  plain->setX(10);
  plain->setY(10);
  scene.root->addChild(plain);

  auto tinted = std::make_shared<Bitmap>(picture);
  tinted->setX(170);
  tinted->setY(10);
  tinted->setColorTransform(ColorTransform(0.5, 1, 1, 0.7, 60, 0, 0, 0));
  scene.root->addChild(tinted);
  scene.tinted = tinted;

  auto shape = std::make_shared<Shape>();
  shape->graphics().beginFill(0xE0C020);
  shape->graphics().drawRect(10, 125, 60, 60);
  shape->graphics().endFill();
  shape->graphics().lineStyle(3, 0xFF4040);
  shape->graphics().moveTo(80, 125);
  shape->graphics().lineTo(140, 185);
  scene.root->addChild(shape);

  scene.button = std::make_shared<SimpleButton>(stateBitmap(0xFF3060C0), stateBitmap(0xFF40A040),
                                                stateBitmap(0xFFC04040), stateBitmap(0xFF000000));
  scene.button->setX(170);
  scene.button->setY(135);
  scene.root->addChild(scene.button);

  // A veil over everything, transparent but for its stripes.
  auto veil = std::make_shared<BitmapData>(stage.stageWidth(), stage.stageHeight(), true, 0);
  // Each stripe is 2 pixels high and starts every 16 rows, at y = 0, 16, 32 and so on.
  for (int y = 0; y < stage.stageHeight(); y += 16) veil->fillRect(Rectangle(0, y, stage.stageWidth(), 2), 0x60FFFFFF);
  scene.root->addChild(std::make_shared<Bitmap>(veil));
  return scene;
}

void moveTinted(const ViewerScene& scene) {
  // Each call shifts the tinted picture by 7 right and 5 down from wherever it is.
  scene.tinted->setX(scene.tinted->x() + 7);
  scene.tinted->setY(scene.tinted->y() + 5);
}

}  // namespace viewer
