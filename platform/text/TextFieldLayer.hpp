#pragma once
// What a text field drew last, kept as a picture in the target's own pixels.
//
// Glyphs drawn under a clip come out a little different near the clip's
// edge, so a field drawn straight onto the frame would have to be drawn
// whole wherever anything touches it. Drawn once into a layer of its own at
// its device transform (whole pixels apart from the target's), and laid on
// the target unscaled at a whole-pixel offset, it gives every target pixel
// the same value under any whole-pixel clip. The layer is made again only
// when the field's content, its transform or its colour transform changes.

#include <cairo.h>

#include <cstdint>
#include <functional>

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Rectangle.hpp"

namespace platform {

class TextFieldLayer {
 public:
  // Larger layers cost more memory than drawing whole saves.
  static constexpr long long maxPixels = 4LL * 1024 * 1024;

  TextFieldLayer() = default;
  TextFieldLayer(const TextFieldLayer&) = delete;
  TextFieldLayer& operator=(const TextFieldLayer&) = delete;
  ~TextFieldLayer();

  // Whether what is drawn within `drawn` (the field's own units) under this
  // matrix goes through a layer: the matrix keeps it to a finite area of at
  // most maxPixels.
  static bool takes(const Matrix& toTarget, const Rectangle& drawn);

  // Lays the field on `cairo`'s target through the layer, making it first
  // with `drawWhole` (which draws in the field's own units, with the colour
  // transform already applied) when what it shows changed. False, having
  // drawn nothing, when the layer does not take this drawing.
  bool draw(cairo_t* cairo, const Matrix& toTarget, const ColorTransform& colorTransform, uint64_t contentStamp,
            const Rectangle& drawn, const std::function<void(cairo_t*)>& drawWhole);

  // How many times a layer was made, for tests.
  long long made() const { return made_; }
  // Drops the picture.
  void forget();

 private:
  cairo_surface_t* surface_ = nullptr;
  // What the picture was made from: the matrix into the layer's own pixels,
  // the colour transform, the content and the part of the field's device
  // extents the layer holds.
  Matrix matrix_;
  ColorTransform colorTransform_;
  uint64_t contentStamp_ = 0;
  int cutX_ = 0, cutY_ = 0, width_ = 0, height_ = 0;
  long long made_ = 0;
};

}  // namespace platform
