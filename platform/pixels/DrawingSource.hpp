#pragma once
// Something BitmapData::draw can draw that is no picture: it draws itself (a
// display object with everything inside it). Pictures know their sources
// only through this, so that they stand below the display list.

#include <cairo.h>

#include "platform/pixels/BlendMode.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"

namespace platform {

class DrawingSource {
 public:
  virtual ~DrawingSource() = default;

  // Draws onto the target, whose clip is already set: `matrix` takes the
  // source's coordinates to the target's pixels, `colorTransform` applies to
  // everything drawn, `blendMode` composites the whole with what lies
  // beneath, and with `smoothing` every picture drawn is smoothed.
  virtual void drawInto(cairo_t* target, const Matrix& matrix, const ColorTransform& colorTransform,
                        BlendMode blendMode, bool smoothing) const = 0;
};

}  // namespace platform
