#pragma once
// An object's transform as the game reads and assigns it: the matrix and the
// colour transform, each taken and given as a copy.

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"

namespace platform {

class DisplayObject;

class Transform {
 public:
  explicit Transform(DisplayObject& object) : object_(&object) {}

  Matrix matrix() const;
  void setMatrix(const Matrix& matrix);
  // The eight values last assigned, unclamped. Assigning also sets the
  // object's alpha to the alpha multiplier clamped to 0..1.
  ColorTransform colorTransform() const;
  void setColorTransform(const ColorTransform& colorTransform);
  // From the object's coordinates to the stage's (or the topmost parent's).
  Matrix concatenatedMatrix() const;
  ColorTransform concatenatedColorTransform() const;

 private:
  DisplayObject* object_;
};

}  // namespace platform
