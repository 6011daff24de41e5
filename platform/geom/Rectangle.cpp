/*
 * Combines two rectangles by comparing their edges.
 */
#include "platform/geom/Rectangle.hpp"

#include <algorithm>

namespace platform {

Rectangle Rectangle::unionWith(const Rectangle& other) const {
  // An empty side yields the other unchanged, so a zero-sized rectangle at (100,100) does not
  // stretch the union to that corner.
  if (isEmpty()) return other;
  if (other.isEmpty()) return *this;
  const double l = std::min(left(), other.left());
  const double t = std::min(top(), other.top());
  return {l, t, std::max(right(), other.right()) - l, std::max(bottom(), other.bottom()) - t};
}

Rectangle Rectangle::intersection(const Rectangle& other) const {
  const double l = std::max(left(), other.left());
  const double t = std::max(top(), other.top());
  const double r = std::min(right(), other.right());
  const double b = std::min(bottom(), other.bottom());
  // Touching edges count as no overlap and return the all-zero default.
  if (r <= l || b <= t) return {};
  return {l, t, r - l, b - t};
}

}  // namespace platform
