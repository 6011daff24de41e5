#pragma once
// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.

#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"

namespace platform {

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Matrix() = default;
  Matrix(double a, double b, double c, double d, double tx, double ty) : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

  void identity() { *this = Matrix(); }
  // Applies `other` after this one.
  void concat(const Matrix& other);
  // Becomes the inverse; a matrix that cannot be inverted becomes one that
  // maps everything to its translation's negation, as a degenerate scale.
  void invert();
  void translate(double dx, double dy);
  void scale(double sx, double sy);
  void rotate(double radians);

  Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  // The bounding box of the transformed rectangle.
  Rectangle transformRect(const Rectangle& r) const;

  bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
  bool operator==(const Matrix&) const = default;
};

}  // namespace platform
