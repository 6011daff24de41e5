/*
 * Reads a JSON clip description into a ClipDescription: its frame rate, its symbols indexed by id
 * and by class name, bitmap paths by class name, the list of bitmap symbols, and the root sprite.
 * Reading is lenient throughout. field() and element() give null for anything absent, null or of
 * the wrong shape, and every reader helper turns that null into 0, false, an empty list or
 * nullopt, so a malformed part yields a symbol with defaults. Lengths stored in twentieths are
 * divided by 20 here, so the builders receive pixels. fromValue walks the symbols array once, and
 * symbol() sends each record to the reader for its type code.
 */
#include "platform/bundle/ClipDescription.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Json.hpp"

namespace platform {

namespace {

// ---- reading values: every key is read only when present ----

const Value* field(const Value& object, const char* key) {
  // A key looked up on a non-object, such as a number or a string, reads as absent, and so does an
  // explicit null.
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

// An absent value reads as 0.
double number(const Value* value) { return value ? toNumber(*value) : 0; }

// Cuts toward zero; not-a-number is 0 and the ends of the range saturate, so
// no value read from the file can make an undefined conversion.
int truncated(double value) {
  // For example, 3.9 gives 3, -3.9 gives -3, and 1e12 gives the largest int.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

int integer(const Value* value) { return value ? toInteger(*value) : 0; }

// Non-zero numbers are true. Strings and every other type are false, so the string "true" reads as
// false.
bool boolean(const Value* value) {
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number()) return value->get<double>() != 0;
  return false;
}

// Colours are 32-bit words, written either as unsigned numbers or as signed
// 32-bit integers.
std::uint32_t color(const Value* value) {
  // For example, -1 is truncated to -1, fmod keeps -1, and adding 2^32 gives 0xFFFFFFFF;
  // 4294967297 wraps to 1. NaN and the infinities give 0.
  const double d = number(value);
  if (!std::isfinite(d)) return 0;
  const double wrapped = std::fmod(std::trunc(d), 4294967296.0);
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(wrapped < 0 ? wrapped + 4294967296.0 : wrapped));
}

// An absent value stays nullopt; otherwise the result is whatever toText makes of it.
std::optional<String> text(const Value* value) { return value ? toText(*value) : std::nullopt; }

// An absent key stays nullopt, so a frame object can tell "not given" apart from false.
std::optional<bool> optionalBoolean(const Value* value) {
  if (!value) return std::nullopt;
  return boolean(value);
}

// A position past the end, a non-array list and a null element all give nullptr, which the helpers
// then read as their default.
const Value* element(const Value& list, std::size_t index) {
  if (!list.is_array() || index >= list.size() || list[index].is_null()) return nullptr;
  return &list[index];
}

double numberAt(const Value& list, std::size_t index) { return number(element(list, index)); }

// a, b, c and d as they are; tx and ty cut to integers and divided by 20.
std::optional<Matrix> matrix(const Value* value) {
  // Missing elements read as 0, so [1] gives a = 1 with b, c, d, tx and ty all 0. For example, a
  // tx of 205.7 is cut to 205 and becomes 10.25.
  if (!value || !value->is_array()) return std::nullopt;
  const Value& m = *value;
  return Matrix(numberAt(m, 0), numberAt(m, 1), numberAt(m, 2), numberAt(m, 3), truncated(numberAt(m, 4)) / 20.0,
                truncated(numberAt(m, 5)) / 20.0);
}

// Eight numbers, each divided by 20: the identity is written 20, 20, 20, 20,
// 0, 0, 0, 0.
std::optional<ColorTransform> colorTransform(const Value* value) {
  // Missing elements read as 0, so a short array zeroes the remaining multipliers as well as the
  // offsets.
  if (!value || !value->is_array()) return std::nullopt;
  const Value& c = *value;
  return ColorTransform(numberAt(c, 0) / 20, numberAt(c, 1) / 20, numberAt(c, 2) / 20, numberAt(c, 3) / 20,
                        numberAt(c, 4) / 20, numberAt(c, 5) / 20, numberAt(c, 6) / 20, numberAt(c, 7) / 20);
}

// x, y, width and height in twentieths.
std::optional<Rectangle> rectangle(const Value* value) {
  // For example, [0, 0, 2000, 400] becomes a rectangle 100 wide and 20 high.
  if (!value || !value->is_array()) return std::nullopt;
  const Value& r = *value;
  return Rectangle(numberAt(r, 0) / 20, numberAt(r, 1) / 20, numberAt(r, 2) / 20, numberAt(r, 3) / 20);
}

// A non-array gives an empty list. Every element gives exactly one entry, so positions match the
// source.
std::vector<double> numbers(const Value* value) {
  std::vector<double> out;
  if (value && value->is_array()) {
    out.reserve(value->size());
    for (const Value& entry : *value) out.push_back(toNumber(entry));
  }
  return out;
}

// A non-array gives an empty list, and each element is converted with toInteger, so positions
// match the source.
std::vector<int> integers(const Value* value) {
  std::vector<int> out;
  if (value && value->is_array()) {
    out.reserve(value->size());
    for (const Value& entry : *value) out.push_back(toInteger(entry));
  }
  return out;
}

// ---- filters: a list whose first element is the kind; a missing argument
// keeps the filter's own default ----

void setNumber(const Value& list, std::size_t index, double& target) {
  // These setters assign only when the element exists and is not null, so the filter's own default
  // survives an absent argument.
  if (const Value* v = element(list, index)) target = toNumber(*v);
}
void setInteger(const Value& list, std::size_t index, int& target) {
  if (const Value* v = element(list, index)) target = toInteger(*v);
}
void setColor(const Value& list, std::size_t index, std::uint32_t& target) {
  if (const Value* v = element(list, index)) target = color(v);
}
void setBoolean(const Value& list, std::size_t index, bool& target) {
  if (const Value* v = element(list, index)) target = boolean(v);
}

// Kind codes: 0 is blur, 1 colour matrix, 2 drop shadow, 3 glow. For example, [3, 16711680, 0.5]
// gives a glow with its colour and alpha set and every other field at its default. A non-array, an
// empty list or an unknown kind gives nullopt.
std::optional<FilterData> filter(const Value& list) {
  if (!list.is_array() || list.empty()) return std::nullopt;
  switch (integer(element(list, 0))) {
    case 0: {
      BlurFilterData f;
      setNumber(list, 1, f.blurX);
      setNumber(list, 2, f.blurY);
      setInteger(list, 3, f.quality);
      return f;
    }
    case 1: {
      ColorMatrixFilterData f;
      // The colour matrix is the whole array at position 1, one number per element.
      f.matrix = numbers(element(list, 1));
      return f;
    }
    case 2: {
      DropShadowFilterData f;
      setNumber(list, 1, f.distance);
      setNumber(list, 2, f.angle);
      setColor(list, 3, f.color);
      setNumber(list, 4, f.alpha);
      setNumber(list, 5, f.blurX);
      setNumber(list, 6, f.blurY);
      setNumber(list, 7, f.strength);
      setInteger(list, 8, f.quality);
      setBoolean(list, 9, f.inner);
      setBoolean(list, 10, f.knockout);
      setBoolean(list, 11, f.hideObject);
      return f;
    }
    case 3: {
      GlowFilterData f;
      setColor(list, 1, f.color);
      setNumber(list, 2, f.alpha);
      setNumber(list, 3, f.blurX);
      setNumber(list, 4, f.blurY);
      setNumber(list, 5, f.strength);
      setInteger(list, 6, f.quality);
      setBoolean(list, 7, f.inner);
      setBoolean(list, 8, f.knockout);
      return f;
    }
    default:
      return std::nullopt;
  }
}

// An absent key gives nullopt, so the filters are left alone, while an empty array gives an empty
// list. Entries of unknown kinds are dropped.
std::optional<std::vector<FilterData>> filters(const Value* value) {
  if (!value || !value->is_array()) return std::nullopt;
  std::vector<FilterData> out;
  for (const Value& entry : *value) {
    if (auto f = filter(entry)) out.push_back(std::move(*f));
  }
  return out;
}

// ---- shape commands: a flat list, a code and its arguments ----

// Coordinates are multiplied by `scale`: 1/20 for shapes (twentieths), 1 for
// glyph outlines (their own 1024-unit square).
std::vector<ShapeCommand> shapeCommands(const Value* value, double scale) {
  // Each code is followed by a fixed number of arguments, and i steps past the code and all of
  // them; trailing arguments that are missing read as defaults. A non-number or an unknown code
  // skips a single element and resumes the scan. For example, [8, 200, 400, 7, 400, 400] at a
  // scale of 1/20 gives MoveTo(10, 20) and then LineTo(20, 20).
  std::vector<ShapeCommand> out;
  if (!value || !value->is_array()) return out;
  const Value& list = *value;
  std::size_t i = 0;
  const auto arg = [&](std::size_t k) { return element(list, i + k); };
  // Coordinates are truncated before they are scaled, so 205.9 and 205 both become 10.25 at a
  // scale of 1/20.
  const auto coordinate = [&](std::size_t k) { return truncated(number(arg(k))) * scale; };
  while (i < list.size()) {
    if (!list[i].is_number()) {
      ++i;
      continue;
    }
    const double code = list[i].get<double>();
    // Only a whole number from 0 to 8 is a code; 2.5, -1 and 9 fall to the default case.
    switch (code == std::trunc(code) && code >= 0 && code <= 8 ? static_cast<int>(code) : -1) {
      case 0: {
        BitmapFillCommand c;
        c.bitmapId = integer(arg(1));
        c.matrix = matrix(arg(2));
        c.repeat = boolean(arg(3));
        c.smooth = boolean(arg(4));
        out.push_back(std::move(c));
        i += 5;
        break;
      }
      case 1:
        out.push_back(FillCommand{color(arg(1)), number(arg(2))});
        i += 3;
        break;
      case 2: {
        GradientFillCommand c;
        c.fillType = integer(arg(1));
        // Colours are read only from an array, each element wrapped the same way color() wraps it.
        if (const Value* colors = arg(2); colors && colors->is_array()) {
          for (const Value& entry : *colors) c.colors.push_back(color(&entry));
        }
        c.alphas = numbers(arg(3));
        c.ratios = numbers(arg(4));
        c.matrix = matrix(arg(5));
        c.spreadMethod = integer(arg(6));
        c.interpolationMethod = integer(arg(7));
        c.focalPointRatio = number(arg(8));
        out.push_back(std::move(c));
        i += 9;
        break;
      }
      case 3:
        out.push_back(NoLineCommand{});
        i += 1;
        break;
      case 4:
        out.push_back(CurveCommand{coordinate(1), coordinate(2), coordinate(3), coordinate(4)});
        i += 5;
        break;
      case 5:
        out.push_back(EndFillCommand{});
        i += 1;
        break;
      case 6: {
        LineStyleCommand c;
        c.thickness = number(arg(1));
        c.color = color(arg(2));
        c.alpha = number(arg(3));
        c.pixelHinting = boolean(arg(4));
        c.scaleMode = integer(arg(5));
        c.caps = integer(arg(6));
        c.joints = integer(arg(7));
        c.miterLimit = number(arg(8));
        out.push_back(c);
        i += 9;
        break;
      }
      case 7:
        out.push_back(LineToCommand{coordinate(1), coordinate(2)});
        i += 3;
        break;
      case 8:
        out.push_back(MoveToCommand{coordinate(1), coordinate(2)});
        i += 3;
        break;
      default:
        ++i;
        break;
    }
  }
  return out;
}

// ---- sprites ----

FrameObjectData frameObject(const Value& object) {
  FrameObjectData o;
  // Type 1 is an update and 2 a removal; 0, any other value and a missing type all mean a place.
  const int kind = integer(field(object, "type"));
  o.kind = kind == 1   ? FrameObjectData::Kind::Update
           : kind == 2 ? FrameObjectData::Kind::Remove
                       : FrameObjectData::Kind::Place;
  o.id = integer(field(object, "id"));
  o.symbol = integer(field(object, "symbol"));
  o.depth = integer(field(object, "depth"));
  // clipDepth is set only when the key is present, so a missing one stays unset rather than
  // becoming 0.
  if (const Value* clipDepth = field(object, "clipDepth")) o.clipDepth = toInteger(*clipDepth);
  o.name = text(field(object, "name"));
  o.matrix = matrix(field(object, "matrix"));
  o.colorTransform = colorTransform(field(object, "colorTransform"));
  o.filters = filters(field(object, "filters"));
  o.blendMode = text(field(object, "blendMode"));
  o.cacheAsBitmap = optionalBoolean(field(object, "cacheAsBitmap"));
  o.visible = optionalBoolean(field(object, "visible"));
  return o;
}

FrameData frame(const Value& value) {
  FrameData f;
  // A single "label" takes precedence, and "labels" is read only when "label" is absent.
  if (const Value* label = field(value, "label")) {
    f.labels.push_back(*toText(*label));
  } else if (const Value* labels = field(value, "labels"); labels && labels->is_array()) {
    for (const Value& entry : *labels) {
      // Entries that toText cannot turn into text are dropped.
      if (auto t = toText(entry)) f.labels.push_back(std::move(*t));
    }
  }
  f.scriptSource = text(field(value, "scriptSource"));
  if (const Value* objects = field(value, "objects"); objects && objects->is_array()) {
    for (const Value& entry : *objects) {
      // Object entries that are not records are skipped.
      if (entry.is_object()) f.objects.push_back(frameObject(entry));
    }
  }
  return f;
}

// A frame entry that is not an object still becomes an empty frame, because field() reads nothing
// from it, so frame numbering follows the array.
SpriteSymbol sprite(const Value& value) {
  SpriteSymbol s;
  s.id = integer(field(value, "id"));
  s.className = text(field(value, "className"));
  s.baseClassName = text(field(value, "baseClassName"));
  s.scale9Grid = rectangle(field(value, "scale9Grid"));
  if (const Value* frames = field(value, "frames"); frames && frames->is_array()) {
    for (const Value& entry : *frames) s.frames.push_back(frame(entry));
  }
  return s;
}

// A state is read only when it is an object, and it is then read as a full sprite.
std::optional<SpriteSymbol> buttonState(const Value& button, const char* key) {
  const Value* state = field(button, key);
  if (!state || !state->is_object()) return std::nullopt;
  return sprite(*state);
}

// ---- the other kinds ----

BitmapSymbol bitmap(const Value& value) {
  BitmapSymbol b;
  b.id = integer(field(value, "id"));
  b.className = text(field(value, "className"));
  b.path = text(field(value, "path"));
  b.alpha = text(field(value, "alpha"));
  b.smooth = boolean(field(value, "smooth"));
  return b;
}

ButtonSymbol button(const Value& value) {
  ButtonSymbol b;
  b.id = integer(field(value, "id"));
  b.className = text(field(value, "className"));
  b.upState = buttonState(value, "upState");
  b.overState = buttonState(value, "overState");
  b.downState = buttonState(value, "downState");
  b.hitState = buttonState(value, "hitState");
  return b;
}

DynamicTextSymbol dynamicText(const Value& value) {
  DynamicTextSymbol t;
  t.id = integer(field(value, "id"));
  t.align = text(field(value, "align"));
  t.fontName = text(field(value, "fontName"));
  t.text = text(field(value, "text"));
  t.color = color(field(value, "color"));
  t.fontHeight = integer(field(value, "fontHeight"));
  t.fontID = integer(field(value, "fontID"));
  t.indent = integer(field(value, "indent"));
  t.leading = integer(field(value, "leading"));
  t.leftMargin = integer(field(value, "leftMargin"));
  t.rightMargin = integer(field(value, "rightMargin"));
  t.border = boolean(field(value, "border"));
  t.html = boolean(field(value, "html"));
  t.input = boolean(field(value, "input"));
  t.multiline = boolean(field(value, "multiline"));
  t.password = boolean(field(value, "password"));
  t.selectable = boolean(field(value, "selectable"));
  t.wordWrap = boolean(field(value, "wordWrap"));
  t.rect = rectangle(field(value, "rect"));
  return t;
}

FontSymbol font(const Value& value) {
  FontSymbol f;
  f.id = integer(field(value, "id"));
  f.name = text(field(value, "name"));
  f.ascent = number(field(value, "ascent"));
  f.descent = number(field(value, "descent"));
  f.leading = number(field(value, "leading"));
  f.bold = boolean(field(value, "bold"));
  f.italic = boolean(field(value, "italic"));
  f.codes = integers(field(value, "codes"));
  f.advances = numbers(field(value, "advances"));
  if (const Value* glyphs = field(value, "glyphs"); glyphs && glyphs->is_array()) {
    // Glyph outlines keep their own 1024-unit coordinates, so they are scaled by 1.
    for (const Value& glyph : *glyphs) f.glyphs.push_back(shapeCommands(&glyph, 1));
  }
  return f;
}

ShapeSymbol shape(const Value& value) {
  ShapeSymbol s;
  s.id = integer(field(value, "id"));
  // Shape coordinates are in twentieths, so they are scaled by 1/20.
  s.commands = shapeCommands(field(value, "commands"), 1.0 / 20);
  return s;
}

StaticTextSymbol staticText(const Value& value) {
  StaticTextSymbol t;
  t.id = integer(field(value, "id"));
  t.matrix = matrix(field(value, "matrix"));
  if (const Value* records = field(value, "records"); records && records->is_array()) {
    for (const Value& entry : *records) {
      if (!entry.is_object()) continue;
      StaticTextRecord r;
      r.fontID = integer(field(entry, "fontID"));
      r.color = color(field(entry, "color"));
      if (const Value* offset = field(entry, "offset")) {
        // A non-array offset reads as (0, 0), because element() gives null for every position.
        r.offset = Point(numberAt(*offset, 0) / 20, numberAt(*offset, 1) / 20);
      }
      // For example, a fontHeight of 480 twentieths becomes 24 pixels.
      r.fontHeight = number(field(entry, "fontHeight")) / 20;
      r.glyphs = integers(field(entry, "glyphs"));
      // Advances are converted to pixels like the other lengths.
      for (double advance : numbers(field(entry, "advances"))) r.advances.push_back(advance / 20);
      t.records.push_back(std::move(r));
    }
  }
  return t;
}

std::optional<ClipSymbol> symbol(const Value& value) {
  // Type 0 is a bitmap, 1 a button, 2 dynamic text, 3 a font, 4 a shape, 5 a sprite and 6 static
  // text; a missing type reads as 0, a bitmap.
  switch (integer(field(value, "type"))) {
    case 0:
      return bitmap(value);
    case 1:
      return button(value);
    case 2:
      return dynamicText(value);
    case 3:
      return font(value);
    case 4:
      return shape(value);
    case 5:
      return sprite(value);
    case 6:
      return staticText(value);
    default:
      return std::nullopt;  // 7 or more, or below 0: no symbol
  }
}

}  // namespace

// Every alternative has an id field, so the generic lambda compiles for each of them.
int symbolId(const ClipSymbol& symbol) {
  return std::visit([](const auto& s) { return s.id; }, symbol);
}

// Only bitmaps, buttons and sprites carry class names; every other kind gives nullptr.
const std::optional<String>* symbolClassName(const ClipSymbol& symbol) {
  if (const auto* b = std::get_if<BitmapSymbol>(&symbol)) return &b->className;
  if (const auto* b = std::get_if<ButtonSymbol>(&symbol)) return &b->className;
  if (const auto* s = std::get_if<SpriteSymbol>(&symbol)) return &s->className;
  return nullptr;
}

const ClipSymbol* ClipDescription::find(int id) const {
  const auto it = symbols.find(id);
  return it == symbols.end() ? nullptr : it->second.get();
}

const ClipSymbol* ClipDescription::findByClassName(const String& className) const {
  const auto it = symbolsByClassName.find(className);
  return it == symbolsByClassName.end() ? nullptr : it->second.get();
}

ClipDescription ClipDescription::parse(std::u16string_view jsonText) { return fromValue(parseJson(jsonText)); }

// A missing frameRate reads as 0. Without a symbols array, only the frame rate is filled in.
ClipDescription ClipDescription::fromValue(const Value& document) {
  ClipDescription description;
  description.frameRate = number(field(document, "frameRate"));
  const Value* root = field(document, "root");
  const Value* symbols = field(document, "symbols");
  if (!symbols || !symbols->is_array()) return description;
  for (std::size_t position = 0; position < symbols->size(); ++position) {
    const Value& entry = (*symbols)[position];
    if (!entry.is_object()) continue;  // null elements (and anything not a record) are skipped
    auto made = symbol(entry);
    if (!made) continue;
    auto shared = std::make_shared<const ClipSymbol>(std::move(*made));
    // A later symbol with the same id replaces the earlier one here and in symbolsByClassName.
    // bitmapSymbols, however, keeps both.
    description.symbols[symbolId(*shared)] = shared;
    if (const auto* className = symbolClassName(*shared); className && *className) {
      description.symbolsByClassName[**className] = shared;
      if (const auto* b = std::get_if<BitmapSymbol>(shared.get()); b && b->path) {
        description.bitmapPathsByClassName[**className] = *b->path;
      }
    }
    if (std::holds_alternative<BitmapSymbol>(*shared)) description.bitmapSymbols.push_back(shared);
    // root is a position in the symbols array, not a symbol id, and skipped elements still count
    // toward positions. For example, root 2 with [bitmap, null, sprite] selects the sprite. A
    // negative root never matches, and root stays unset if its element is skipped or is not a
    // sprite.
    if (root && std::size_t(std::max(0, toInteger(*root))) == position && toInteger(*root) >= 0) {
      if (const auto* s = std::get_if<SpriteSymbol>(shared.get())) {
        // The aliasing constructor shares ownership with the whole variant while pointing at its
        // sprite.
        description.root = std::shared_ptr<const SpriteSymbol>(shared, s);
      }
    }
  }
  return description;
}

}  // namespace platform
