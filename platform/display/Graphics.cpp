/*
 * Records vector drawing calls as a flat command list, with fill and line styles kept in side
 * tables, and replays that list through cairo either to paint it or to hit-test a point. Each
 * begin*Fill and lineStyle call appends its style to fills_ or lines_ and records a command that
 * carries the style's index; add() gives every command a new change stamp. replay() gathers
 * segments for the current fill. At each fill boundary (a new begin, endFill, or the end of the
 * list) it fills the gathered outline with the even-odd rule, then strokes each segment with the
 * line style it was recorded under. bounds() and reach() walk the same list to bound the drawing
 * without cairo.
 */
#include "platform/display/Graphics.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/pixels/BitmapData.hpp"
#include "platform/pixels/Painting.hpp"

namespace platform {

namespace {
// Half the side of the gradient square that beginGradientFill's matrix maps into the shape: linear
// gradients run from -819.2 to 819.2 on x, and radial ones have this radius.
constexpr double gradientHalfSide = 819.2;

// Cairo pattern matrices map user space to pattern space, so the fill matrix (pattern to shape) is
// inverted before it is handed over; a fill matrix that scales by 2 becomes a cairo matrix that
// scales by 0.5.
cairo_matrix_t cairoInverse(const Matrix& m) {
  Matrix inverse = m;
  inverse.invert();
  cairo_matrix_t result;
  cairo_matrix_init(&result, inverse.a, inverse.b, inverse.c, inverse.d, inverse.tx, inverse.ty);
  return result;
}
}  // namespace

// The colour is masked to 24 bits and alpha is clamped to 0..1; the fill's index in fills_ travels
// in the command's style field.
void Graphics::beginFill(uint32_t rgb, double alpha) {
  Fill fill;
  fill.kind = Fill::Kind::Solid;
  fill.rgb = rgb & 0xFFFFFF;
  fill.alpha = std::clamp(alpha, 0.0, 1.0);
  fills_.push_back(fill);
  add({Command::Kind::BeginFill, 0, 0, 0, 0, fills_.size() - 1});
}

// A null bitmap records a None fill, which replay() neither paints nor counts as a hit, though its
// BeginFill still ends the previous fill. No matrix means the identity.
void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const std::optional<Matrix>& matrix, bool repeat,
                               bool smooth) {
  Fill fill;
  fill.kind = bitmap ? Fill::Kind::Bitmap : Fill::Kind::None;
  fill.bitmap = std::move(bitmap);
  fill.matrix = matrix.value_or(Matrix());
  fill.repeat = repeat;
  fill.smooth = smooth;
  fills_.push_back(fill);
  add({Command::Kind::BeginFill, 0, 0, 0, 0, fills_.size() - 1});
}

void Graphics::beginGradientFill(GradientType type, std::vector<uint32_t> colors, std::vector<double> alphas,
                                 std::vector<double> ratios, const std::optional<Matrix>& matrix, SpreadMethod spread,
                                 double focalPointRatio) {
  Fill fill;
  fill.kind = Fill::Kind::Gradient;
  fill.gradientType = type;
  // The stop lists are cut to the shortest of the three, so every stop index is valid in each
  // list; 3 colours, 2 alphas and 4 ratios leave two stops.
  const size_t stops = std::min({colors.size(), alphas.size(), ratios.size()});
  colors.resize(stops);
  alphas.resize(stops);
  ratios.resize(stops);
  fill.colors = std::move(colors);
  fill.alphas = std::move(alphas);
  fill.ratios = std::move(ratios);
  fill.matrix = matrix.value_or(Matrix());
  fill.spread = spread;
  // Clamping to -1..1 keeps the radial start point between the left and right edges of the
  // gradient circle.
  fill.focal = std::clamp(focalPointRatio, -1.0, 1.0);
  fills_.push_back(fill);
  add({Command::Kind::BeginFill, 0, 0, 0, 0, fills_.size() - 1});
}

void Graphics::endFill() { add({Command::Kind::EndFill}); }

// With no thickness or a NaN, the line keeps thickness 0 and is off. Any other value is raised to
// at least 0.05, so lineStyle(0) still draws a hairline while lineStyle() draws nothing.
void Graphics::lineStyle(std::optional<double> thickness, uint32_t rgb, double alpha) {
  Line line;
  if (thickness && !std::isnan(*thickness)) line.thickness = std::max(*thickness, 0.05);
  line.rgb = rgb & 0xFFFFFF;
  line.alpha = std::clamp(alpha, 0.0, 1.0);
  lines_.push_back(line);
  add({Command::Kind::LineStyle, 0, 0, 0, 0, lines_.size() - 1});
}

void Graphics::moveTo(double x, double y) { add({Command::Kind::MoveTo, x, y}); }
void Graphics::lineTo(double x, double y) { add({Command::Kind::LineTo, x, y}); }
void Graphics::curveTo(double cx, double cy, double x, double y) { add({Command::Kind::CurveTo, x, y, cx, cy}); }

// The fifth point returns to the start, so the stroke draws the fourth side; the fill would close
// the outline anyway.
void Graphics::drawRect(double x, double y, double width, double height) {
  moveTo(x, y);
  lineTo(x + width, y);
  lineTo(x + width, y + height);
  lineTo(x, y + height);
  lineTo(x, y);
}

void Graphics::drawCircle(double x, double y, double radius) {
  drawEllipse(x - radius, y - radius, radius * 2, radius * 2);
}

void Graphics::drawEllipse(double x, double y, double width, double height) {
  // Eight quadratic arcs, as the display list has always drawn ellipses.
  const double rx = width / 2, ry = height / 2, cx = x + rx, cy = y + ry;
  // Each arc spans 45°, and the control point of a quadratic arc tangent at both of its ends lies
  // on the middle angle at r / cos(22.5°), about 1.082 r, from the centre.
  const double controlScale = 1 / std::cos(std::numbers::pi / 8);
  // The path starts at angle 0, the rightmost point, and the eighth arc ends back there at 360°.
  moveTo(cx + rx, cy);
  for (int i = 1; i <= 8; ++i) {
    const double angle = i * std::numbers::pi / 4, middle = angle - std::numbers::pi / 8;
    curveTo(cx + rx * controlScale * std::cos(middle), cy + ry * controlScale * std::sin(middle),
            cx + rx * std::cos(angle), cy + ry * std::sin(angle));
  }
}

// The stamp changes only if there were commands to drop. lines_ goes back to the single default
// line, which is off, so style index 0 stays valid for segments recorded before any lineStyle.
void Graphics::clear() {
  if (!commands_.empty()) stamp_ = DisplayChanges::newStamp();
  commands_.clear();
  fills_.clear();
  lines_.assign(1, Line{});
}

// Called with the outline as cairo's current path; each case ends with that path consumed or
// cleared.
void Graphics::paintFill(cairo_t* cairo, const Fill& fill, const RenderState& state) const {
  const ColorTransform& ct = state.colorTransform;
  switch (fill.kind) {
    case Fill::Kind::Solid:
      setSourceColor(cairo, fill.rgb, fill.alpha, ct);
      cairo_fill(cairo);
      return;
    case Fill::Kind::Bitmap: {
      // When the colour transform only scales alpha, the bitmap's own surface is painted with that
      // alpha instead of a transformed copy from surfaceUnder.
      const bool fade = isAlphaOnly(ct);
      cairo_pattern_t* pattern =
          cairo_pattern_create_for_surface(fade ? fill.bitmap->surface() : fill.bitmap->surfaceUnder(ct));
      const cairo_matrix_t inverse = cairoInverse(fill.matrix);
      cairo_pattern_set_matrix(pattern, &inverse);
      cairo_pattern_set_extend(pattern, fill.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_NONE);
      // Smoothing applies if either the fill or the render state asks for it.
      cairo_pattern_set_filter(pattern, bitmapFilter(fill.smooth || state.smoothing));
      cairo_set_source(cairo, pattern);
      // cairo_clip takes the outline as the clip, and save/restore lifts that clip again so later
      // drawing is not confined to this shape.
      cairo_save(cairo);
      cairo_clip(cairo);
      cairo_paint_with_alpha(cairo, fade ? ct.alphaMultiplier : 1.0);
      cairo_restore(cairo);
      cairo_pattern_destroy(pattern);
      return;
    }
    case Fill::Kind::Gradient: {
      // Radial: a start circle of radius 0 at focal × 819.2 on x, and an end circle of radius
      // 819.2 at the origin.
      cairo_pattern_t* pattern =
          fill.gradientType == GradientType::LINEAR
              ? cairo_pattern_create_linear(-gradientHalfSide, 0, gradientHalfSide, 0)
              : cairo_pattern_create_radial(fill.focal * gradientHalfSide, 0, 0, 0, 0, gradientHalfSide);
      for (size_t i = 0; i < fill.colors.size(); ++i) {
        // The stop's alpha, scaled to 0..255, is packed above the RGB so the colour transform acts
        // on the full ARGB. The ratio 0..255 becomes cairo's offset 0..1; ratio 128 gives about
        // 0.502.
        const uint32_t argb = ct.apply((uint32_t(std::lround(std::clamp(fill.alphas[i], 0.0, 1.0) * 255)) << 24) |
                                       (fill.colors[i] & 0xFFFFFF));
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(fill.ratios[i], 0.0, 255.0) / 255.0,
                                          ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                          (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
      }
      const cairo_matrix_t inverse = cairoInverse(fill.matrix);
      cairo_pattern_set_matrix(pattern, &inverse);
      // PAD, and any other value, maps to CAIRO_EXTEND_PAD.
      cairo_pattern_set_extend(pattern, fill.spread == SpreadMethod::REFLECT  ? CAIRO_EXTEND_REFLECT
                                        : fill.spread == SpreadMethod::REPEAT ? CAIRO_EXTEND_REPEAT
                                                                              : CAIRO_EXTEND_PAD);
      cairo_set_source(cairo, pattern);
      cairo_fill(cairo);
      cairo_pattern_destroy(pattern);
      return;
    }
    case Fill::Kind::None:
      break;
  }
  // A None fill paints nothing; its path is discarded so it cannot leak into the next cairo
  // operation.
  cairo_new_path(cairo);
}

// Walks the commands once. With a state it draws; without one it tests the
// point against fills and lines and sets *hit.
void Graphics::replay(cairo_t* cairo, const RenderState* state, double pointX, double pointY, bool* hit) const {
  // The pen starts at the origin, as the recorded drawing does.
  double penX = 0, penY = 0;
  std::optional<size_t> fill;
  size_t line = 0;
  std::vector<Segment> segments;
  // Only LineTo and CurveTo set this, so a fill run made only of moves has no area and is not
  // filled.
  bool fillStarted = false;

  // Fills first, then strokes, so lines lie over the fill they belong to.
  const auto flush = [&]() {
    if (fill && fillStarted) {
      cairo_new_path(cairo);
      for (const Segment& s : segments) {
        if (s.kind == Command::Kind::MoveTo) {
          cairo_move_to(cairo, s.x, s.y);
        } else if (s.kind == Command::Kind::LineTo) {
          cairo_line_to(cairo, s.x, s.y);
        } else {
          // A quadratic arc as the cubic cairo draws.
          cairo_curve_to(cairo, s.fromX + 2.0 / 3 * (s.cx - s.fromX), s.fromY + 2.0 / 3 * (s.cy - s.fromY),
                         s.x + 2.0 / 3 * (s.cx - s.x), s.y + 2.0 / 3 * (s.cy - s.y), s.x, s.y);
        }
      }
      // Even-odd makes overlapping outlines within one fill cut holes.
      cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
      if (state) {
        paintFill(cairo, fills_[*fill], *state);
      } else if (fills_[*fill].kind != Fill::Kind::None && cairo_in_fill(cairo, pointX, pointY)) {
        *hit = true;
      }
      cairo_new_path(cairo);
    }
    // Strokes run even when no fill is active, so lines drawn outside any fill appear here too.
    // Each segment is stroked alone with its own recorded style, so a lineStyle in mid-path
    // changes only the segments after it, and round caps stand in for joins.
    for (const Segment& s : segments) {
      const Line& style = lines_[s.line];
      if (style.thickness <= 0 || s.kind == Command::Kind::MoveTo) continue;
      cairo_new_path(cairo);
      cairo_move_to(cairo, s.fromX, s.fromY);
      if (s.kind == Command::Kind::LineTo) {
        cairo_line_to(cairo, s.x, s.y);
      } else {
        cairo_curve_to(cairo, s.fromX + 2.0 / 3 * (s.cx - s.fromX), s.fromY + 2.0 / 3 * (s.cy - s.fromY),
                       s.x + 2.0 / 3 * (s.cx - s.x), s.y + 2.0 / 3 * (s.cy - s.y), s.x, s.y);
      }
      cairo_set_line_width(cairo, style.thickness);
      cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
      if (state) {
        setSourceColor(cairo, style.rgb, style.alpha, state->colorTransform);
        cairo_stroke(cairo);
      } else if (cairo_in_stroke(cairo, pointX, pointY)) {
        *hit = true;
      }
    }
    // The run is reset even when no fill was active, so each segment is stroked exactly once.
    cairo_new_path(cairo);
    segments.clear();
    fillStarted = false;
  };

  for (const Command& c : commands_) {
    switch (c.kind) {
      // The previous run is flushed first. The new run is seeded with a move to the current pen,
      // so the fill's first outline starts where the pen stands.
      case Command::Kind::BeginFill:
        flush();
        fill = c.style;
        segments.push_back({Command::Kind::MoveTo, penX, penY, penX, penY, 0, 0, line});
        break;
      // After endFill, later segments are only stroked until the next begin.
      case Command::Kind::EndFill:
        flush();
        fill.reset();
        break;
      // No flush: segments carry their own line index.
      case Command::Kind::LineStyle:
        line = c.style;
        break;
      case Command::Kind::MoveTo:
        segments.push_back({Command::Kind::MoveTo, penX, penY, c.x, c.y, 0, 0, line});
        penX = c.x;
        penY = c.y;
        break;
      case Command::Kind::LineTo:
      case Command::Kind::CurveTo:
        segments.push_back({c.kind, penX, penY, c.x, c.y, c.cx, c.cy, line});
        fillStarted = true;
        penX = c.x;
        penY = c.y;
        break;
    }
  }
  // The last flush draws whatever remains, so a fill without endFill is still painted.
  flush();
}

// save/restore keeps the path, source, fill rule and line settings from leaking into the caller's
// context.
void Graphics::draw(const RenderState& state) const {
  if (commands_.empty()) return;
  cairo_save(state.cairo);
  replay(state.cairo, &state, 0, 0, nullptr);
  cairo_restore(state.cairo);
}

bool Graphics::hitTest(double x, double y) const {
  if (commands_.empty()) return false;
  // A single 1×1 alpha surface is made on the first call and reused; cairo_in_fill and
  // cairo_in_stroke test geometry, so the point may lie anywhere. The context has the identity
  // matrix, so x and y are in the drawing's own space.
  static cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cairo = cairo_create(scratch);
  bool hit = false;
  replay(cairo, nullptr, x, y, &hit);
  cairo_destroy(cairo);
  return hit;
}

// Each bitmap fill's change stamp is folded in, so repainting a bitmap used as a fill changes the
// result without any new command.
uint64_t Graphics::stamp() const {
  uint64_t stamp = stamp_;
  for (const Fill& fill : fills_) {
    if (fill.bitmap) stamp = DisplayChanges::combine(stamp, fill.bitmap->changeStamp());
  }
  return stamp;
}

double Graphics::reach() const {
  // Joins and caps are round, so a line stays within half its width of its
  // points, which bounds() holds; a whole width more is kept to spare.
  double widest = 0;
  // This takes the widest thickness set since the last clear, whether or not any segment uses it.
  for (const Line& line : lines_) widest = std::max(widest, line.thickness);
  return widest;
}

// Each segment's end points, and a curve's control point, are grown by half the current line
// thickness. A quadratic arc lies within the triangle of its points, so these bound it. Lone moves
// add nothing. From the origin, lineTo(10, 0) with thickness 2 gives {-1, -1, 12, 2}.
Rectangle Graphics::bounds() const {
  bool any = false;
  double left = 0, top = 0, right = 0, bottom = 0;
  double penX = 0, penY = 0, halfLine = 0;
  size_t line = 0;
  const auto include = [&](double x, double y, double pad) {
    // The first point seeds all four edges, so the initial zeros never widen the box.
    if (!any) {
      left = right = x;
      top = bottom = y;
      any = true;
    }
    left = std::min(left, x - pad);
    right = std::max(right, x + pad);
    top = std::min(top, y - pad);
    bottom = std::max(bottom, y + pad);
  };
  for (const Command& c : commands_) {
    switch (c.kind) {
      case Command::Kind::LineStyle:
        line = c.style;
        break;
      case Command::Kind::MoveTo:
        penX = c.x;
        penY = c.y;
        break;
      case Command::Kind::LineTo:
      case Command::Kind::CurveTo:
        halfLine = lines_[line].thickness / 2;
        include(penX, penY, halfLine);
        include(c.x, c.y, halfLine);
        if (c.kind == Command::Kind::CurveTo) include(c.cx, c.cy, halfLine);
        penX = c.x;
        penY = c.y;
        break;
      default:
        break;
    }
  }
  // With no segments, the result is an empty rectangle.
  if (!any) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace platform
