#pragma once
// Helpers that leaf types use inside drawContent (see RenderState.hpp).

#include <cairo.h>
#include <cstdint>
#include <vector>

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"

namespace platform {

// Sets a cairo context's matrix from ours.
void setCairoMatrix(cairo_t* cairo, const Matrix& matrix);

// Sets the context's source to an 0xRRGGBB colour with an alpha of 0..1,
// both passed through the colour transform and clamped.
void setSourceColor(cairo_t* cairo, uint32_t rgb, double alpha, const ColorTransform& colorTransform);

// The cairo filter for sampling pictures: nearest-neighbour unless smoothing.
cairo_filter_t bitmapFilter(bool smoothing);

// Premultiplied ARGB32 <-> unpremultiplied 0xAARRGGBB, rounded.
uint32_t premultiply(uint32_t argb);
uint32_t unpremultiply(uint32_t premultiplied);

// Writes `source` (premultiplied ARGB32) through the colour transform into
// `target` of the same size: each pixel is unpremultiplied, transformed,
// clamped and premultiplied again. With an area, only its pixels.
void transformPixels(cairo_surface_t* source, cairo_surface_t* target, const ColorTransform& colorTransform,
                     const cairo_region_t* area = nullptr);

// True when the transform leaves a fully transparent pixel fully
// transparent, so that only a picture's painted area can show.
bool keepsClear(const ColorTransform& colorTransform);

// The shortcuts that skip work whose result is known (wiping or laying over
// only the painted area of a picture, transforming only its painted pixels,
// our own loops in place of cairo's, leaving out what an opaque picture
// hides) are on unless turned off, which draws every picture whole through
// cairo, laid over: the frames must be the same byte for byte either way.
void setDrawingShortcuts(bool enabled);
bool drawingShortcuts();

// One copy of the pixel loops below, built for one processor family. Every
// copy gives the same pixels; the program uses the fastest copy its
// processor runs, chosen when it first draws.
struct PixelLoops {
  const char* name;  // "baseline", "avx2", "x86_64_v4"
  bool runsHere;     // whether this processor has what the copy is built for
  bool (*allOpaque)(const uint32_t* pixels, int count);
  void (*fadeOpaque)(const uint32_t* source, uint32_t* target, int count, uint32_t alpha);
  void (*fadeOpaqueOver)(const uint32_t* above, const uint32_t* beneath, uint32_t* target, int count, uint32_t alpha);
  void (*compositeOver)(const uint32_t* source, uint32_t* target, int count, uint32_t alpha);
  // An opaque run through a colour transform's tables (see transformPixels).
  void (*transformOpaqueRun)(const uint32_t* in, uint32_t* out, int count, const uint32_t* red, const uint32_t* green,
                             const uint32_t* blue, uint32_t alpha);
};

// Every copy built into the program, the baseline first and the fastest last.
const std::vector<PixelLoops>& builtPixelLoops();
// The copy the functions below use.
const PixelLoops& pixelLoops();
// Makes every drawing use that copy of builtPixelLoops(), one that runs here
// (for tests that compare the copies).
void usePixelLoops(const PixelLoops& copy);

// Lays premultiplied pixels over others (OVER), the source first scaled by
// alpha (0..255). Spans that are empty are skipped and opaque ones copied.
void compositeOver(const uint32_t* source, uint32_t* target, int count, uint32_t alpha);

// Whether every one of the pixels is fully opaque.
bool allOpaque(const uint32_t* pixels, int count);

// Lays opaque pixels over others at alpha (0..255), a fade: the same pixels
// as compositeOver gives for them, without looking for empty or partly
// transparent spans.
void fadeOpaque(const uint32_t* source, uint32_t* target, int count, uint32_t alpha);

// The same fade of opaque pixels over opaque pixels `beneath` that were not
// laid yet, written to `target`: the pixels of copying `beneath` and then
// fading `above` over them, in one pass.
void fadeOpaqueOver(const uint32_t* above, const uint32_t* beneath, uint32_t* target, int count, uint32_t alpha);

// Draws a whole picture at the context's current matrix with the operator
// OVER and an alpha of 0..1 by hand, when that matrix is a whole-pixel
// translation onto an image surface clipped to a rectangle: the common case
// of an unscaled picture, and much faster than the general path. Returns
// false, having drawn nothing, when the case does not hold. With an area (in
// the picture's pixels), only that part of the picture is drawn: the rest
// must be fully transparent.
bool blitPicture(cairo_t* cairo, cairo_surface_t* picture, double alpha, bool pictureOpaque = false,
                 const cairo_region_t* area = nullptr);

// The same drawing as blitPicture for a picture scaled, not turned, at the
// context's matrix so that its rectangle lands on whole pixels, and sampled
// nearest-neighbour: the very pixels cairo and pixman give, as long as every
// pixel's centre falls clearly inside one picture pixel (at the window's
// usual scales it does). Returns false, having drawn nothing, otherwise.
bool blitScaled(cairo_t* cairo, cairo_surface_t* picture, double alpha, bool pictureOpaque = false,
                const cairo_region_t* area = nullptr);

// The drawing of two opaque pictures of one size by blitPicture, one at
// full alpha and then the other over it at alpha, in one pass: each pixel
// is the blend of the two, never the first alone. With `scaled`, the same
// for two pictures scaled as blitScaled draws them. Returns false, having
// drawn nothing, when the case does not hold.
bool blitFadeOver(cairo_t* cairo, cairo_surface_t* beneath, cairo_surface_t* above, double alpha, bool scaled);

// The same case as blitPicture, for a picture under a colour transform that
// is applied on the way: the same pixels as laying surfaceUnder over the
// target, without keeping the transformed picture.
bool blitTransformed(cairo_t* cairo, cairo_surface_t* picture, const ColorTransform& colorTransform,
                     const cairo_region_t* area = nullptr);

// The context's clip in device pixels, when it is one rectangle with whole
// pixel edges (or no clip, given as a rectangle too large to matter).
enum class Clip { complex, empty, rectangle };
Clip clipRectangle(cairo_t* cairo, double& x0, double& y0, double& x1, double& y1);

// Whether `v` lies on a whole pixel within the rounding of cairo's
// fixed-point paths; `rounded` is that pixel.
bool onWholePixel(double v, double& rounded);

// The picture's column (or row) sampled nearest-neighbour at each of the
// device pixels [first, last) along one axis, for a picture placed at
// `offset` and scaled by `scale` (> 0) along it. pixman finds the sample
// from the pixel's centre in 16.16 fixed point, close to the exact value by
// less than `margin`: where a centre falls that close to a pixel's edge the
// fixed point could land on either side, and nothing is given (false).
bool nearestSamples(int first, int last, double offset, double scale, int size, double margin,
                    std::vector<int>& samples);
// That margin for pixels at most `reach` device pixels from the origin.
double nearestSampleMargin(double reach);

// True when the transform changes only the alpha by a factor (a plain fade),
// which cairo can apply with paint_with_alpha at no extra cost.
bool isAlphaOnly(const ColorTransform& colorTransform);

}  // namespace platform
