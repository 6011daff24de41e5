/*
 * Builds the story picture layer from two stacked transparent bitmaps and two MyEffect instances,
 * and switches between one picture under its colour effect and a cross-fade of the front picture
 * over the back one. show loads a file onto a fresh canvas and starts the picture effect.
 * fadeout_start loads both pictures and hands the front to the fade effect. fadeout_end gives the
 * front the back's picture and colour and restarts the picture effect.
 */
#include "MyImage.hpp"

#include "SaveAndLoad.hpp"
#include "platform/core/Trace.hpp"
#include "platform/geom/Matrix.hpp"

using platform::Bitmap;
using platform::BitmapData;

MyImage::MyImage(Main* main, int width, int height) : myMain(main) {
  // Transparent until the first picture: the fill's alpha is 0.
  myImageBitmap_back = std::make_shared<Bitmap>(std::make_shared<BitmapData>(width, height, true, 0x00CCCCCC));
  addChild(myImageBitmap_back);
  myImageBitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(width, height, true, 0x00CCCCCC));
  addChild(myImageBitmap);
  myEffect = std::make_shared<MyEffect>(main);
  myEffect_fadeout = std::make_shared<MyEffect>(main);
  // The fade effect is configured once, on the front bitmap and with FIN repeat, so fadeout_start
  // needs only init and start.
  myEffect_fadeout->set(myImageBitmap, u"myImage_fadeout", std::nullopt, std::nullopt, ANIMATION_REPEAT_TYPE::FIN,
                        std::nullopt, ColorVector::transparent());
}

void MyImage::setTrans(std::optional<double> delay, std::optional<int> tickCount,
                       std::optional<ANIMATION_REPEAT_TYPE> repeatType, const std::optional<ColorVector>& firstColor,
                       const std::optional<ColorVector>& secondColor) {
  platform::trace(MY_ID + u"[setTrans]");
  myEffect->set(myImageBitmap, u"myImage", delay.value_or(100), tickCount.value_or(10),
                repeatType.value_or(ANIMATION_REPEAT_TYPE::LOOP), firstColor, secondColor);
  myEffect->init();
}

void MyImage::show(const platform::String& path) {
  platform::trace(MY_ID + u"[show]" + path);
  const std::shared_ptr<BitmapData> picture = SaveAndLoad::getImage(path);
  // The canvas takes the picture's own size, not the width and height given at construction, so
  // the front bitmap resizes with each picture.
  auto canvas = std::make_shared<BitmapData>(picture->width(), picture->height(), true, 0x00FFFFFF);
  myImageBitmap->setBitmapData(canvas);
  canvas->draw(*picture, platform::Matrix(), std::nullopt, platform::BlendMode::LAYER, std::nullopt, false);
  // Started, not initialised: the effect carries on from where it stands.
  myEffect->start();
  setVisible(true);
}

void MyImage::hide() {
  platform::trace(MY_ID + u"[hide]");
  setVisible(false);
  myEffect->end();
  myEffect_fadeout->end();
}

void MyImage::fadeout_start(const platform::String& frontPath, const platform::String& backPath) {
  platform::trace(MY_ID + u"[fadeout_start]" + frontPath + u">" + backPath);
  myImageBitmap_back->setVisible(true);
  myImageBitmap_back->setBitmapData(SaveAndLoad::getImage(backPath));
  myImageBitmap->setBitmapData(SaveAndLoad::getImage(frontPath));
  // Both effects drive the front bitmap, so the picture effect is ended before the fade takes it
  // over.
  myEffect->end();
  myEffect_fadeout->init();
  myEffect_fadeout->start();
}

void MyImage::fadeout_end() {
  platform::trace(MY_ID + u"[fadeout_end]");
  // The front takes the back's BitmapData object itself rather than a copy.
  myImageBitmap->setBitmapData(myImageBitmap_back->bitmapData());
  // The fade left the front transparent; taking the back's colour transform makes the front look
  // as the back did, so hiding the back changes nothing on screen.
  myImageBitmap->transform().setColorTransform(myImageBitmap_back->transform().colorTransform());
  myImageBitmap_back->setVisible(false);
  myEffect->init();
  myEffect->start();
}
