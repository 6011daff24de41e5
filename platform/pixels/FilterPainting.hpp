#pragma once
// Filters laid on a finished layer of premultiplied ARGB32 pixels: blur,
// colour matrix, drop shadow and glow. Inner shadows and glows are drawn as
// outer ones; knock-out and hide-object leave only the shadow or glow.

#include <cairo.h>

#include <vector>

#include "platform/pixels/BitmapFilter.hpp"

namespace platform {

// How far beyond an object's bounds its filters can reach, in pixels.
double filterReach(const std::vector<BitmapFilter>& filters);

// Applies the filters in order to the image surface.
void applyFilters(cairo_surface_t* layer, const std::vector<BitmapFilter>& filters);

}  // namespace platform
