#pragma once
// What a display object receives when it is asked to draw its own content.
//
// The display list is drawn by one traversal (DisplayObject::renderInto) used
// for the window's frame and for BitmapData::draw alike. For every visible
// object it concatenates the matrix and the colour transform from the root
// down, sets the cairo context's matrix to `matrix`, and calls the object's
// drawContent(state). A leaf type (a bitmap, a shape, a text field, the glyphs
// of a clip) draws there with cairo in its own local coordinates:
//   - geometry goes through the context's current matrix (already `matrix`);
//   - colours are passed through `colorTransform` on unpremultiplied values
//     (see Painting.hpp: sourceColor, BitmapData::surfaceUnder), alpha included;
//   - pictures are sampled nearest-neighbour unless `smoothing` or the
//     object's own smoothing asks otherwise (Painting.hpp: bitmapFilter);
//   - the operator is OVER; blend modes and masks are handled by the traversal
//     around the call, never by the leaf.
// A leaf must leave the context's state as it found it (cairo_save/restore).

#include <cairo.h>

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"

namespace platform {

struct RenderState {
  cairo_t* cairo = nullptr;
  // Local coordinates of the object being drawn to pixels of the target.
  Matrix matrix;
  // The colour transforms of the object and all its parents, alpha included.
  ColorTransform colorTransform;
  // BitmapData::draw with smoothing on smooths every picture it draws.
  bool smoothing = false;
  // How many containers lie above; the traversal stops at a fixed depth so a
  // list that contains itself through a button state cannot overflow the stack.
  int depth = 0;
};

}  // namespace platform
