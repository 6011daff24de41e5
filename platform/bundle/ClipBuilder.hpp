#pragma once
// Builds the display objects of a clip description: a new MovieClip for a
// sprite symbol, with every instance its frames place made once (objects of
// the same symbol at the same depth share one instance), bitmaps, shapes as
// Graphics commands, buttons from their four sprite states, static text as
// filled glyph outlines and dynamic text as TextFields.
//
// Descriptions are outside input, so a build is bounded: a sprite that places
// itself, directly or through others, fails with "Cannot build clip: sprite
// <id> places itself", clips nested deeper than maxNesting fail with "Cannot
// build clip: clips nested too deep", and a build of more than maxObjects
// display objects fails with "Cannot build clip: too many display objects".

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/bundle/ClipDescription.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/SimpleButton.hpp"

namespace platform {

class AnimateLibrary;
class Graphics;
class TextField;

class ClipBuilder {
 public:
  static constexpr int maxNesting = 64;
  static constexpr std::size_t maxObjects = 100000;

  // Pictures come from the library (its alpha masks applied on first use).
  ClipBuilder(AnimateLibrary& library, const ClipDescription& description);

  std::shared_ptr<MovieClip> buildClip(const SpriteSymbol& sprite);

  // Filters as the display list takes them.
  static std::vector<BitmapFilter> displayFilters(const std::vector<FilterData>& filters);

 private:
  std::shared_ptr<DisplayObject> buildSymbol(int id);
  std::shared_ptr<MovieClip> buildSprite(const SpriteSymbol& sprite);
  std::shared_ptr<SimpleButton> buildButton(const ButtonSymbol& button);
  std::shared_ptr<Bitmap> buildBitmap(const BitmapSymbol& bitmap);
  std::shared_ptr<Shape> buildShape(const ShapeSymbol& shape);
  std::shared_ptr<Shape> buildStaticText(const StaticTextSymbol& text);
  std::shared_ptr<TextField> buildDynamicText(const DynamicTextSymbol& text);
  void drawCommands(Graphics& graphics, const std::vector<ShapeCommand>& commands);
  std::shared_ptr<BitmapData> pictureOf(int bitmapId);
  void count();

  AnimateLibrary& library_;
  const ClipDescription& description_;
  std::vector<const SpriteSymbol*> building_;  // the sprites being built, outermost first
  std::size_t made_ = 0;
};

}  // namespace platform
