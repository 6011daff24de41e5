#pragma once
// How an object's pixels combine with what lies beneath it.

#include <cairo.h>

#include "platform/core/String.hpp"

namespace platform {

enum class BlendMode {
  NORMAL,
  LAYER,  // the object is drawn into a layer of its own first, then composited normally
  MULTIPLY,
  SCREEN,
  LIGHTEN,
  DARKEN,
  DIFFERENCE,
  ADD,
  SUBTRACT,
  INVERT,
  ALPHA,  // keeps what lies beneath only where the object is opaque
  ERASE,  // clears what lies beneath where the object is opaque
  OVERLAY,
  HARDLIGHT,
};

// The mode of a name such as "normal" or "multiply"; unknown names are NORMAL.
BlendMode blendModeFromName(const String& name);
String blendModeName(BlendMode mode);

// The cairo operator that composites a finished layer in this mode.
cairo_operator_t cairoOperator(BlendMode mode);

}  // namespace platform
