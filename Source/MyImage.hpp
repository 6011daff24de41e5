#pragma once
// The picture behind the story's text: the current event's picture with its
// colour effect ("myImage"), and the cross-fade of a ">move" page
// ("myImage_fadeout", 10 ticks of 10 ms from opaque to transparent) from one
// picture to another. Two children, bottom to top: the back picture, seen
// only during a cross-fade, and the front picture, which both effects drive.
//
// Pictures are read by SaveAndLoad::getImage: an unreadable file raises its
// error, which nothing here catches. Each operation traces MY_ID and its name.

#include <memory>
#include <optional>

#include "ANIMATION_REPEAT_TYPE.hpp"
#include "ColorVector.hpp"
#include "MyEffect.hpp"
#include "platform/core/String.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Sprite.hpp"

class Main;

class MyImage : public platform::Sprite {
 public:
  static inline const platform::String MY_ID = u"[MyImage]";

  // Both pictures start as transparent bitmaps of width x height.
  MyImage(Main* main, int width, int height);

  // Configures the picture effect (absent: 100 ms, 10 ticks, LOOP, identity
  // to transparent) and applies its first colour; nothing runs yet. Must come
  // before the first show.
  void setTrans(std::optional<double> delay = std::nullopt, std::optional<int> tickCount = std::nullopt,
                std::optional<ANIMATION_REPEAT_TYPE> repeatType = std::nullopt,
                const std::optional<ColorVector>& firstColor = std::nullopt,
                const std::optional<ColorVector>& secondColor = std::nullopt);
  // Draws the picture of the file into a new front bitmap of its size and
  // starts (never restarts) the picture effect; the layer becomes visible.
  void show(const platform::String& path);
  // Hides the layer and ends both effects; pictures and colours stay.
  void hide();
  // The back picture shows the picture that remains, the front the one that
  // fades out, fully opaque at first; the picture effect ends.
  void fadeout_start(const platform::String& frontPath, const platform::String& backPath);
  // The front takes the back's picture and colour, the back hides, and the
  // picture effect runs again from its first colour.
  void fadeout_end();

  std::shared_ptr<platform::Bitmap> myImageBitmap;       // front
  std::shared_ptr<platform::Bitmap> myImageBitmap_back;  // back
  Main* myMain;
  std::shared_ptr<MyEffect> myEffect;
  std::shared_ptr<MyEffect> myEffect_fadeout;
};
