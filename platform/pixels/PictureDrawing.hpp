#pragma once
// A picture as it is drawn: where its pixels land on the target, under
// which colour transform, smoothed or not. That is all a display object
// that shows a picture (a bitmap) says about its drawing; what the drawing
// covers and how it is drawn quickest are found here from it alone.
//
// draw() is the one place where the path is chosen: with the drawing
// shortcuts on, the first path in its list whose case holds; each gives the
// very pixels of the plain path, which draws the picture through cairo (and
// is the only one with the shortcuts off). A picture is laid over the target
// (OVER); colours go through the transform on unpremultiplied values, and
// it is sampled nearest-neighbour unless smoothed.

#include <cairo.h>

#include <memory>

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Rectangle.hpp"

namespace platform {

class BitmapData;
class ScaledPictureCache;

struct PictureDrawing {
  // Borrowed for the drawing; never null.
  const BitmapData* picture = nullptr;
  // The picture's pixels to the target's pixels, as drawn (pixel snapping
  // already applied).
  Matrix placement;
  ColorTransform colorTransform;
  bool smoothing = false;

  // Draws the picture onto the target at its placement. `kept` is where a
  // smoothed picture that stays put keeps its scaled pixels from one
  // drawing to the next (made when first needed).
  void draw(cairo_t* target, std::shared_ptr<ScaledPictureCache>& kept) const;

  // Whether the drawing paints every pixel of `area` (target pixels) fully
  // opaque; false is always safe.
  bool coversOpaquely(const Rectangle& area) const;

  // Whether the drawing gives every target pixel the same value whether or
  // not the target is clipped to a whole-pixel rectangle around it.
  bool drawsExactlyUnderPixelClip() const;

  // Draws this picture and then `above` over it, as draw() would one after
  // the other, in one pass: an opaque picture with another of its size
  // fading over it at the same place (a cross-fade). False, having drawn
  // nothing, when the two are not such a pair.
  bool drawWithFadeOver(cairo_t* target, const PictureDrawing& above) const;
};

}  // namespace platform
