#pragma once
// What the viewer shows: pictures, a shape, a button and a tinted picture.
// The still version is fixed pixel for pixel, so a window showing it can be
// compared with a headless drawing of it.

#include <memory>

#include "platform/display/SimpleButton.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"

namespace viewer {

struct ViewerScene {
  std::shared_ptr<platform::Sprite> root;
  std::shared_ptr<platform::SimpleButton> button;
  std::shared_ptr<platform::DisplayObject> tinted;
};

// Builds the still scene on the stage (any size; it is laid out for 320 x 240
// and up).
ViewerScene buildStillScene(platform::Stage& stage);

// The still scene's one change: the tinted picture moves a little, so that
// only part of the frame differs from the one before.
void moveTinted(const ViewerScene& scene);

}  // namespace viewer
