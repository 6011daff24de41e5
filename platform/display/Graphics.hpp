#pragma once
// Vector drawing of a Shape or a Sprite: fills (solid, picture, gradient) and
// lines, recorded as commands and drawn in that order. A fill runs from its
// begin to endFill (or the next begin) and closes its outlines; lines are
// drawn over the fill they belong to.

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/pixels/DisplayChanges.hpp"
#include "platform/display/RenderState.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Rectangle.hpp"

namespace platform {

class BitmapData;

enum class GradientType { LINEAR, RADIAL };
enum class SpreadMethod { PAD, REFLECT, REPEAT };

class Graphics {
 public:
  void beginFill(uint32_t rgb, double alpha = 1);
  void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const std::optional<Matrix>& matrix = std::nullopt,
                       bool repeat = true, bool smooth = false);
  // Colours 0xRRGGBB, alphas 0..1, ratios 0..255; the matrix maps the
  // gradient square (-819.2..819.2 on both axes) into the shape.
  void beginGradientFill(GradientType type, std::vector<uint32_t> colors, std::vector<double> alphas,
                         std::vector<double> ratios, const std::optional<Matrix>& matrix = std::nullopt,
                         SpreadMethod spread = SpreadMethod::PAD, double focalPointRatio = 0);
  void endFill();
  // No thickness (or NaN) turns lines off.
  void lineStyle(std::optional<double> thickness = std::nullopt, uint32_t rgb = 0, double alpha = 1);
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double controlX, double controlY, double anchorX, double anchorY);
  void drawRect(double x, double y, double width, double height);
  void drawCircle(double x, double y, double radius);
  void drawEllipse(double x, double y, double width, double height);
  void clear();

  bool empty() const { return commands_.empty(); }
  // Whether any line is drawn: its joins may reach beyond bounds().
  bool hasLines() const {
    for (const Line& line : lines_) {
      if (line.thickness > 0) return true;
    }
    return false;
  }
  void draw(const RenderState& state) const;
  Rectangle bounds() const;
  // Changes with every command and with the pixels of every picture fill.
  uint64_t stamp() const;
  // How far lines may reach beyond bounds().
  double reach() const;
  bool hitTest(double x, double y) const;

 private:
  struct Fill {
    enum class Kind { None, Solid, Bitmap, Gradient } kind = Kind::None;
    uint32_t rgb = 0;
    double alpha = 1;
    std::shared_ptr<BitmapData> bitmap;
    Matrix matrix;
    bool repeat = true, smooth = false;
    GradientType gradientType = GradientType::LINEAR;
    std::vector<uint32_t> colors;
    std::vector<double> alphas, ratios;
    SpreadMethod spread = SpreadMethod::PAD;
    double focal = 0;
  };
  struct Line {
    double thickness = 0;  // 0: no line
    uint32_t rgb = 0;
    double alpha = 1;
  };
  struct Command {
    enum class Kind { BeginFill, EndFill, LineStyle, MoveTo, LineTo, CurveTo } kind;
    double x = 0, y = 0, cx = 0, cy = 0;
    size_t style = 0;  // index into fills_ or lines_
  };
  // A run of outline segments and how it is drawn.
  struct Segment {
    Command::Kind kind;
    double fromX, fromY, x, y, cx, cy;
    size_t line;
  };

  void add(Command command) {
    commands_.push_back(command);
    stamp_ = DisplayChanges::newStamp();
  }
  void replay(cairo_t* cairo, const RenderState* state, double pointX, double pointY, bool* hit) const;
  void paintFill(cairo_t* cairo, const Fill& fill, const RenderState& state) const;

  std::vector<Command> commands_;
  std::vector<Fill> fills_;
  std::vector<Line> lines_{Line{}};
  uint64_t stamp_ = DisplayChanges::newStamp();
};

}  // namespace platform
