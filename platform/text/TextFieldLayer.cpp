/*
 * Decides whether a field's drawing fits a layer and keeps that layer as a cached ARGB image.
 * devicePixels rounds the transformed drawn rectangle out to whole device pixels and turns down
 * infinite or oversized areas. draw then cuts that area to an image target's extent, redraws the
 * picture only when something it was made from has changed, and copies it onto the target with
 * nearest filtering at a whole-pixel position. forget releases the picture and is also called by
 * the destructor, and made_ counts each redraw.
 */
#include "platform/text/TextFieldLayer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/pixels/Painting.hpp"

namespace platform {

namespace {

// The whole device pixels [x0, x1) x [y0, y1) the drawing can touch.
struct DevicePixels {
  // The bounds hold whole numbers taken from floor and ceil.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

bool devicePixels(const Matrix& toTarget, const Rectangle& drawn, DevicePixels& pixels) {
  const Rectangle r = toTarget.transformRect(drawn);
  // Rounds outward: a transformed x range from 10.3 to 20.6 gives pixels [10, 21).
  pixels = {std::floor(r.x), std::floor(r.y), std::ceil(r.right()), std::ceil(r.bottom())};
  // A matrix giving infinite or NaN bounds cannot be held in a layer.
  if (!std::isfinite(pixels.x0) || !std::isfinite(pixels.y0) || !std::isfinite(pixels.x1) ||
      !std::isfinite(pixels.y1)) {
    return false;
  }
  // A negative extent counts as zero pixels; 2048 x 2048 equals maxPixels and is taken, while 2049
  // x 2048 is not.
  const double width = std::max(0.0, pixels.x1 - pixels.x0), height = std::max(0.0, pixels.y1 - pixels.y0);
  return width * height <= double(TextFieldLayer::maxPixels);
}

bool wholeNumber(double value) { return std::isfinite(value) && value == std::floor(value); }

}  // namespace

TextFieldLayer::~TextFieldLayer() { forget(); }

// With surface_ null, the next draw creates a new surface.
void TextFieldLayer::forget() {
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = nullptr;
  width_ = height_ = 0;
}

bool TextFieldLayer::takes(const Matrix& toTarget, const Rectangle& drawn) {
  DevicePixels pixels;
  return devicePixels(toTarget, drawn, pixels);
}

bool TextFieldLayer::draw(cairo_t* cairo, const Matrix& toTarget, const ColorTransform& colorTransform,
                          uint64_t contentStamp, const Rectangle& drawn,
                          const std::function<void(cairo_t*)>& drawWhole) {
  DevicePixels pixels;
  if (!devicePixels(toTarget, drawn, pixels)) return false;
  // The layer is laid pixel on pixel only on a target whole pixels apart
  // from the device (a group pushed inside a pass is).
  cairo_surface_t* target = cairo_get_group_target(cairo);
  double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  cairo_surface_get_device_scale(target, &scaleX, &scaleY);
  // Under a fractional device offset or a device scale other than 1 the layer declines, and the
  // field is drawn straight onto the target.
  if (!wholeNumber(offsetX) || !wholeNumber(offsetY) || scaleX != 1 || scaleY != 1) return false;
  // Only the part on the target's pixels is kept.
  double x0 = pixels.x0, y0 = pixels.y0, x1 = pixels.x1, y1 = pixels.y1;
  // Only an image surface has a known extent: one 800 wide at offset 0 covers [0, 800), so field
  // pixels [-30, 70) become [0, 70) with cutX 30.
  if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
    x0 = std::max(x0, -offsetX);
    y0 = std::max(y0, -offsetY);
    x1 = std::min(x1, cairo_image_surface_get_width(target) - offsetX);
    y1 = std::min(y1, cairo_image_surface_get_height(target) - offsetY);
  }
  // Nothing falls on the target's pixels, so the drawing counts as done without a layer.
  if (x1 <= x0 || y1 <= y0) return true;
  const int cutX = int(x0 - pixels.x0), cutY = int(y0 - pixels.y0);
  const int width = int(x1 - x0), height = int(y1 - y0);
  Matrix matrix = toTarget;
  // Shifts the drawing so that the layer's pixel (0,0) is device pixel (x0,y0).
  matrix.tx -= x0;
  matrix.ty -= y0;
  // With the shortcuts off the layer is made at every drawing, which shows
  // that a kept one is the same.
  const bool same = surface_ && drawingShortcuts() && matrix == matrix_ && colorTransform == colorTransform_ &&
                    contentStamp == contentStamp_ && cutX == cutX_ && cutY == cutY_ && width == width_ &&
                    height == height_;
  if (!same) {
    // A surface of the same size is reused; any other size is replaced.
    if (!surface_ || width != width_ || height != height_) {
      forget();
      surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
      // When the surface cannot be created it is dropped and false returned, so the caller draws
      // the field itself.
      if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        forget();
        return false;
      }
    }
    cairo_t* layer = cairo_create(surface_);
    // A reused surface still holds the last picture, so it is cleared before the field is drawn
    // again.
    cairo_set_operator(layer, CAIRO_OPERATOR_CLEAR);
    cairo_paint(layer);
    cairo_set_operator(layer, CAIRO_OPERATOR_OVER);
    setCairoMatrix(layer, matrix);
    drawWhole(layer);
    cairo_destroy(layer);
    // Flushed before the surface is used as a source.
    cairo_surface_flush(surface_);
    // What the picture was made from is recorded only after it has been drawn.
    matrix_ = matrix;
    colorTransform_ = colorTransform;
    contentStamp_ = contentStamp;
    cutX_ = cutX;
    cutY_ = cutY;
    width_ = width;
    height_ = height;
    ++made_;
  }
  cairo_save(cairo);
  cairo_identity_matrix(cairo);
  cairo_set_source_surface(cairo, surface_, x0, y0);
  // Nearest filtering at a whole-pixel position copies each layer pixel onto exactly one target
  // pixel.
  cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cairo, x0, y0, width, height);
  cairo_fill(cairo);
  cairo_restore(cairo);
  return true;
}

}  // namespace platform
