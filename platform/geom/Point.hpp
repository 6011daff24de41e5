#pragma once

#include "platform/core/String.hpp"

namespace platform {

struct Point {
  double x = 0;
  double y = 0;

  Point() = default;
  Point(double x, double y) : x(x), y(y) {}

  bool operator==(const Point&) const = default;

  // "(x=1, y=2)", the form a trace shows.
  String toString() const;
};

}  // namespace platform
