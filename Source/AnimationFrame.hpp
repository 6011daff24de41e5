#pragma once
// One queued picture of the picture sequence player: the picture itself (read
// when queued), the settings of its colour effect and whether it is drawn
// over the picture before it.

#include <memory>
#include <optional>

#include "ANIMATION_REPEAT_TYPE.hpp"
#include "ColorVector.hpp"
#include "platform/core/String.hpp"
#include "platform/pixels/BitmapData.hpp"

struct AnimationFrame {
  std::shared_ptr<platform::BitmapData> image;
  platform::String image_path;  // kept, not read
  // The effect id reported to Main::AnimationStop when the effect finishes.
  platform::String id;
  double delay = 10;     // milliseconds per tick
  int repeatCount = 10;  // ticks from one colour to the next
  std::optional<ANIMATION_REPEAT_TYPE> repeatType;
  // Null lets the effect take its own colours (identity, then transparent).
  ColorListPtr colorList;
  // Shown over the picture before it, and merged with it when it ends.
  bool OverDrawF = false;
};
