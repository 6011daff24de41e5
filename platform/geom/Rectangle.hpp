#pragma once

#include "platform/geom/Point.hpp"

namespace platform {

struct Rectangle {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  Rectangle() = default;
  Rectangle(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }

  // The smallest rectangle holding both; an empty one adds nothing.
  Rectangle unionWith(const Rectangle& other) const;
  // The overlap, or an empty rectangle.
  Rectangle intersection(const Rectangle& other) const;

  bool operator==(const Rectangle&) const = default;
};

}  // namespace platform
