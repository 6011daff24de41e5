/*
 * Forwards every read and write of a transform to the display object it was built over. Each value
 * is fetched or stored on that object at call time, and nothing is cached here.
 */
#include "platform/display/Transform.hpp"

#include "platform/display/DisplayObject.hpp"

namespace platform {

Matrix Transform::matrix() const { return object_->localMatrix(); }
void Transform::setMatrix(const Matrix& matrix) { object_->setLocalMatrix(matrix); }
ColorTransform Transform::colorTransform() const { return object_->colorTransform(); }
void Transform::setColorTransform(const ColorTransform& colorTransform) { object_->setColorTransform(colorTransform); }
Matrix Transform::concatenatedMatrix() const { return object_->concatenatedMatrix(); }
ColorTransform Transform::concatenatedColorTransform() const { return object_->concatenatedColorTransform(); }

}  // namespace platform
