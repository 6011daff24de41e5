#pragma once
// The symbols of a clip description as plain data: what the description says,
// already in pixels (lengths are written in twentieths of a pixel) and with
// the matrix and colour-transform rules applied. Absent numbers are 0, absent
// texts and lists are none.

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "platform/core/String.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"

namespace platform {

// ---- filters: the arguments in the order the filter classes take them ----

struct BlurFilterData {
  double blurX = 4, blurY = 4;
  int quality = 1;
};

struct ColorMatrixFilterData {
  std::vector<double> matrix;  // 20 numbers, row by row
};

struct DropShadowFilterData {
  double distance = 4, angle = 45;
  std::uint32_t color = 0;
  double alpha = 1, blurX = 4, blurY = 4, strength = 1;
  int quality = 1;
  bool inner = false, knockout = false, hideObject = false;
};

struct GlowFilterData {
  std::uint32_t color = 0xFF0000;
  double alpha = 1, blurX = 6, blurY = 6, strength = 2;
  int quality = 1;
  bool inner = false, knockout = false;
};

using FilterData = std::variant<BlurFilterData, ColorMatrixFilterData, DropShadowFilterData, GlowFilterData>;

// ---- shape commands (coordinates in pixels) ----

struct BitmapFillCommand {
  int bitmapId = 0;
  std::optional<Matrix> matrix;
  bool repeat = false, smooth = false;
};
struct FillCommand {
  std::uint32_t color = 0;  // 0xRRGGBB
  double alpha = 0;
};
struct GradientFillCommand {
  int fillType = 0;  // 0 linear, 1 radial
  std::vector<std::uint32_t> colors;
  std::vector<double> alphas;
  std::vector<double> ratios;
  std::optional<Matrix> matrix;
  int spreadMethod = 0, interpolationMethod = 0;
  double focalPointRatio = 0;
};
struct NoLineCommand {};
struct CurveCommand {
  double controlX = 0, controlY = 0, anchorX = 0, anchorY = 0;
};
struct EndFillCommand {};
struct LineStyleCommand {
  double thickness = 0;
  std::uint32_t color = 0;
  double alpha = 0;
  bool pixelHinting = false;
  int scaleMode = 0, caps = 0, joints = 0;
  double miterLimit = 0;
};
struct LineToCommand {
  double x = 0, y = 0;
};
struct MoveToCommand {
  double x = 0, y = 0;
};

using ShapeCommand = std::variant<BitmapFillCommand, FillCommand, GradientFillCommand, NoLineCommand, CurveCommand,
                                  EndFillCommand, LineStyleCommand, LineToCommand, MoveToCommand>;

// ---- timelines ----

struct FrameObjectData {
  enum class Kind { Place = 0, Update = 1, Remove = 2 };
  Kind kind = Kind::Place;
  int id = 0;  // the instance: later frames address it by this id
  int symbol = 0;
  int depth = 0;
  std::optional<int> clipDepth;  // masks the depths above it up to this one
  std::optional<String> name;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> colorTransform;
  std::optional<std::vector<FilterData>> filters;
  std::optional<String> blendMode;
  std::optional<bool> cacheAsBitmap;
  std::optional<bool> visible;
};

struct FrameData {
  std::vector<String> labels;
  std::optional<String> scriptSource;
  std::vector<FrameObjectData> objects;
};

// ---- symbols ----

struct BitmapSymbol {
  int id = 0;
  std::optional<String> className;
  std::optional<String> path;   // the picture's asset id in the bundle
  std::optional<String> alpha;  // a second picture whose red channel is the alpha
  bool smooth = false;
};

struct SpriteSymbol {
  int id = 0;
  std::optional<String> className;
  std::optional<String> baseClassName;
  std::optional<Rectangle> scale9Grid;
  std::vector<FrameData> frames;  // frame 1 first
};

struct ButtonSymbol {
  int id = 0;
  std::optional<String> className;
  std::optional<SpriteSymbol> upState, overState, downState, hitState;
};

struct DynamicTextSymbol {
  int id = 0;
  std::optional<String> align, fontName, text;
  std::uint32_t color = 0;
  int fontHeight = 0;  // as written: twentieths
  int fontID = 0;
  int indent = 0, leading = 0, leftMargin = 0, rightMargin = 0;
  bool border = false, html = false, input = false, multiline = false, password = false, selectable = false,
       wordWrap = false;
  std::optional<Rectangle> rect;  // pixels
};

struct FontSymbol {
  int id = 0;
  std::optional<String> name;
  double ascent = 0, descent = 0, leading = 0;
  bool bold = false, italic = false;
  std::vector<int> codes;
  std::vector<double> advances;
  // One outline per glyph, in a square of 1024 units (not twentieths).
  std::vector<std::vector<ShapeCommand>> glyphs;
};

struct ShapeSymbol {
  int id = 0;
  std::vector<ShapeCommand> commands;
};

struct StaticTextRecord {
  int fontID = 0;
  std::uint32_t color = 0;      // 0xAARRGGBB
  std::optional<Point> offset;  // pixels; sets the pen position
  double fontHeight = 0;        // pixels
  std::vector<int> glyphs;
  std::vector<double> advances;  // pixels
};

struct StaticTextSymbol {
  int id = 0;
  std::optional<Matrix> matrix;
  std::vector<StaticTextRecord> records;
};

using ClipSymbol = std::variant<BitmapSymbol, ButtonSymbol, DynamicTextSymbol, FontSymbol, ShapeSymbol, SpriteSymbol,
                                StaticTextSymbol>;

int symbolId(const ClipSymbol& symbol);
const std::optional<String>* symbolClassName(const ClipSymbol& symbol);

}  // namespace platform
