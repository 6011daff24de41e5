/*
 * Implements the matrix operations in place and the bounding box of a transformed rectangle.
 * concat and invert compute every new coefficient into temporaries first, since their formulas
 * read the old ones; rotate builds on concat.
 */
#include "platform/geom/Matrix.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

void Matrix::concat(const Matrix& m) {
  const double na = a * m.a + b * m.c;
  const double nb = a * m.b + b * m.d;
  const double nc = c * m.a + d * m.c;
  const double nd = c * m.b + d * m.d;
  const double ntx = tx * m.a + ty * m.c + m.tx;
  const double nty = tx * m.b + ty * m.d + m.ty;
  a = na;
  b = nb;
  c = nc;
  d = nd;
  tx = ntx;
  ty = nty;
}

void Matrix::invert() {
  const double det = a * d - b * c;
  // With a zero determinant the linear part becomes zero and the translation is negated, e.g.
  // (2,0,0,0,5,6) becomes (0,0,0,0,-5,-6).
  if (det == 0) {
    a = b = c = d = 0;
    tx = -tx;
    ty = -ty;
    return;
  }
  const double na = d / det;
  const double nb = -b / det;
  const double nc = -c / det;
  const double nd = a / det;
  const double ntx = -(na * tx + nc * ty);
  const double nty = -(nb * tx + nd * ty);
  a = na;
  b = nb;
  c = nc;
  d = nd;
  tx = ntx;
  ty = nty;
}

void Matrix::translate(double dx, double dy) {
  tx += dx;
  ty += dy;
}

void Matrix::scale(double sx, double sy) {
  // Scales the output, translation included: (1,0,0,1,3,4) scaled by 2 and 3 gives (2,0,0,3,6,12).
  a *= sx;
  b *= sy;
  c *= sx;
  d *= sy;
  tx *= sx;
  ty *= sy;
}

void Matrix::rotate(double radians) {
  const double cosine = std::cos(radians);
  const double sine = std::sin(radians);
  concat(Matrix(cosine, sine, -sine, cosine, 0, 0));
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
  const Point corners[4] = {transformPoint({r.left(), r.top()}), transformPoint({r.right(), r.top()}),
                            transformPoint({r.left(), r.bottom()}), transformPoint({r.right(), r.bottom()})};
  // Starting from the first corner rather than zero keeps the box right when every corner is
  // negative.
  double l = corners[0].x, t = corners[0].y, rr = corners[0].x, bb = corners[0].y;
  for (const Point& p : corners) {
    l = std::min(l, p.x);
    t = std::min(t, p.y);
    rr = std::max(rr, p.x);
    bb = std::max(bb, p.y);
  }
  return {l, t, rr - l, bb - t};
}

}  // namespace platform
