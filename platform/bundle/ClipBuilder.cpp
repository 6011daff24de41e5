/*
 * Turns a parsed clip description into display objects, with pictures taken from the library by
 * bitmap path. buildClip enters at buildSprite, which walks each frame's objects and builds every
 * placed symbol through buildSymbol. buildSymbol dispatches on the symbol's kind to the per-kind
 * builders, and sprites, including a button's states, recurse back into buildSprite. Two pieces of
 * state are shared across one builder's calls: building_, the stack of sprites in progress, which
 * catches self-placement and bounds nesting, and made_, which every builder bumps through count()
 * to bound the total number of objects.
 */
#include "platform/bundle/ClipBuilder.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/bundle/AnimateLibrary.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/text/TextField.hpp"

namespace platform {

namespace {

// Merges several lambdas into one visitor, so std::visit calls the lambda whose parameter matches
// the alternative the variant holds.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// The deduction guide lets Overloaded{...} take its base types from the lambdas given, without
// naming them.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// An absent name gives nullopt, which leaves the format's alignment unset. Any name not matched
// below, "left" and "centre" among them, falls back to LEFT.
std::optional<TextFormatAlign> alignOf(const std::optional<String>& name) {
  if (!name) return std::nullopt;
  if (*name == u"center") return TextFormatAlign::CENTER;
  if (*name == u"right") return TextFormatAlign::RIGHT;
  if (*name == u"justify") return TextFormatAlign::JUSTIFY;
  return TextFormatAlign::LEFT;
}

// Code 1 reflects and 2 repeats; 0, negative numbers and anything else pad.
SpreadMethod spreadOf(int code) {
  if (code == 1) return SpreadMethod::REFLECT;
  if (code == 2) return SpreadMethod::REPEAT;
  return SpreadMethod::PAD;
}

}  // namespace

// Both are held by reference, so the library and the description must outlive the builder and
// every build it runs.
ClipBuilder::ClipBuilder(AnimateLibrary& library, const ClipDescription& description)
    : library_(library), description_(description) {}

// The root sprite goes through the same cycle, nesting and count checks as a nested one.
std::shared_ptr<MovieClip> ClipBuilder::buildClip(const SpriteSymbol& sprite) { return buildSprite(sprite); }

// made_ is incremented before the comparison, so the 100001st object throws. It is never reset, so
// the limit covers every clip this one builder makes, not each clip separately.
void ClipBuilder::count() {
  if (++made_ > maxObjects) throw Error("Cannot build clip: too many display objects");
}

// An unknown id gives null, and so does a font symbol, which has no display object of its own;
// buildSprite then drops the Place that asked for it.
std::shared_ptr<DisplayObject> ClipBuilder::buildSymbol(int id) {
  const ClipSymbol* symbol = description_.find(id);
  if (!symbol) return nullptr;
  return std::visit(
      Overloaded{
          [&](const BitmapSymbol& s) -> std::shared_ptr<DisplayObject> { return buildBitmap(s); },
          [&](const ButtonSymbol& s) -> std::shared_ptr<DisplayObject> { return buildButton(s); },
          [&](const DynamicTextSymbol& s) -> std::shared_ptr<DisplayObject> { return buildDynamicText(s); },
          [&](const FontSymbol&) -> std::shared_ptr<DisplayObject> { return nullptr; },
          [&](const ShapeSymbol& s) -> std::shared_ptr<DisplayObject> { return buildShape(s); },
          [&](const SpriteSymbol& s) -> std::shared_ptr<DisplayObject> { return buildSprite(s); },
          [&](const StaticTextSymbol& s) -> std::shared_ptr<DisplayObject> { return buildStaticText(s); },
      },
      *symbol);
}

// Identity is the SpriteSymbol's address in the description. If that address is already on
// building_, the sprite is being built inside itself, whether directly or through other sprites.
std::shared_ptr<MovieClip> ClipBuilder::buildSprite(const SpriteSymbol& sprite) {
  if (std::find(building_.begin(), building_.end(), &sprite) != building_.end()) {
    throw Error("Cannot build clip: sprite " + std::to_string(sprite.id) + " places itself");
  }
  // The depth check runs before the push: with 64 sprites already in progress, a 65th throws.
  // count() runs only once both checks pass.
  if (building_.size() >= maxNesting) throw Error("Cannot build clip: clips nested too deep");
  count();
  // The sprite is pushed before its frames are built so that nested buildSymbol calls see it; it
  // is popped once the timeline is complete.
  building_.push_back(&sprite);

  MovieClip::Timeline timeline;
  // Every sprite takes the library's frame rate; the sprite's own data carries none.
  timeline.frameRate = library_.frameRate();
  timeline.frames.reserve(sprite.frames.size());
  // Instances are made once: by (symbol, depth) for places, and addressed by
  // their instance id from then on.
  std::map<std::pair<int, int>, std::shared_ptr<DisplayObject>> bySymbolAndDepth;
  // Later Update and Remove objects refer to an instance by the id its Place gave. A later Place
  // with the same id replaces the mapping.
  std::map<int, std::shared_ptr<DisplayObject>> byInstanceId;
  for (const FrameData& frameData : sprite.frames) {
    MovieClip::Frame frame;
    frame.labels = frameData.labels;
    frame.objects.reserve(frameData.objects.size());
    for (const FrameObjectData& data : frameData.objects) {
      MovieClip::FrameObject object;
      object.depth = data.depth;
      if (data.kind == FrameObjectData::Kind::Place) {
        object.kind = MovieClip::FrameObject::Kind::Place;
        // operator[] inserts an empty pointer the first time a pair is seen. For example, symbol 7
        // placed at depth 3 in frames 1 and 5 gets one shared instance, while the same symbol at
        // depth 4 gets another. A slot whose build gave null stays empty and is tried again at the
        // next Place of that pair.
        auto& shared = bySymbolAndDepth[{data.symbol, data.depth}];
        if (!shared) shared = buildSymbol(data.symbol);
        object.instance = shared;
        // The mapping is recorded even when the instance is null, so later updates of that id find
        // no instance.
        byInstanceId[data.id] = shared;
      } else {
        // Any kind other than Place is Update or Remove. An id that was never placed leaves the
        // instance null.
        object.kind = data.kind == FrameObjectData::Kind::Update ? MovieClip::FrameObject::Kind::Update
                                                                 : MovieClip::FrameObject::Kind::Remove;
        const auto found = byInstanceId.find(data.id);
        if (found != byInstanceId.end()) object.instance = found->second;
      }
      object.clipDepth = data.clipDepth;
      object.name = data.name;
      object.matrix = data.matrix;
      object.colorTransform = data.colorTransform;
      // Filters and blend mode are converted only when the description gives them; otherwise the
      // frame object keeps its defaults.
      if (data.filters) object.filters = displayFilters(*data.filters);
      if (data.blendMode) object.blendMode = blendModeFromName(*data.blendMode);
      object.cacheAsBitmap = data.cacheAsBitmap;
      object.visible = data.visible;
      // A Place whose symbol built nothing (an unknown id or a font) is dropped. Updates and
      // removes are kept even without an instance.
      if (object.instance || object.kind != MovieClip::FrameObject::Kind::Place) {
        frame.objects.push_back(std::move(object));
      }
    }
    timeline.frames.push_back(std::move(frame));
  }

  building_.pop_back();
  // Frames keep the order of sprite.frames, so frame indexes match the description.
  return std::make_shared<MovieClip>(std::move(timeline));
}

// The button counts as one object, and each state sprite counts again inside buildSprite. A
// missing state is passed as null.
std::shared_ptr<SimpleButton> ClipBuilder::buildButton(const ButtonSymbol& button) {
  count();
  const auto state = [&](const std::optional<SpriteSymbol>& sprite) -> std::shared_ptr<DisplayObject> {
    return sprite ? buildSprite(*sprite) : nullptr;
  };
  return std::make_shared<SimpleButton>(state(button.upState), state(button.overState), state(button.downState),
                                        state(button.hitState));
}

// A bitmap without a path, or one whose image the library does not return, becomes a Bitmap with a
// null picture.
std::shared_ptr<Bitmap> ClipBuilder::buildBitmap(const BitmapSymbol& bitmap) {
  count();
  auto picture = bitmap.path ? library_.getImage(*bitmap.path) : nullptr;
  return std::make_shared<Bitmap>(std::move(picture), PixelSnapping::AUTO, bitmap.smooth);
}

// Gives null when the id is unknown, names a symbol that is not a bitmap, or names a bitmap
// without a path.
std::shared_ptr<BitmapData> ClipBuilder::pictureOf(int bitmapId) {
  const auto* bitmap = description_.find(bitmapId) ? std::get_if<BitmapSymbol>(description_.find(bitmapId)) : nullptr;
  return bitmap && bitmap->path ? library_.getImage(*bitmap->path) : nullptr;
}

// Commands are replayed in order. Colours are masked to their low 24 bits because alpha travels
// separately; for example, 0x80FF0000 is drawn as 0xFF0000.
void ClipBuilder::drawCommands(Graphics& graphics, const std::vector<ShapeCommand>& commands) {
  for (const ShapeCommand& command : commands) {
    std::visit(Overloaded{
                   [&](const BitmapFillCommand& c) {
                     // When the picture is missing, the current fill is ended instead, so the
                     // following path is left unfilled rather than drawn in the previous fill.
                     if (auto picture = pictureOf(c.bitmapId)) {
                       graphics.beginBitmapFill(std::move(picture), c.matrix, c.repeat, c.smooth);
                     } else {
                       graphics.endFill();
                     }
                   },
                   [&](const FillCommand& c) { graphics.beginFill(c.color & 0xFFFFFF, c.alpha); },
                   [&](const GradientFillCommand& c) {
                     std::vector<uint32_t> colors;
                     for (uint32_t color : c.colors) colors.push_back(color & 0xFFFFFF);
                     // A fill type of 1 is radial and any other value is linear.
                     graphics.beginGradientFill(c.fillType == 1 ? GradientType::RADIAL : GradientType::LINEAR,
                                                std::move(colors), c.alphas, c.ratios, c.matrix,
                                                spreadOf(c.spreadMethod), c.focalPointRatio);
                   },
                   [&](const NoLineCommand&) { graphics.lineStyle(); },
                   [&](const CurveCommand& c) { graphics.curveTo(c.controlX, c.controlY, c.anchorX, c.anchorY); },
                   [&](const EndFillCommand&) { graphics.endFill(); },
                   [&](const LineStyleCommand& c) { graphics.lineStyle(c.thickness, c.color & 0xFFFFFF, c.alpha); },
                   [&](const LineToCommand& c) { graphics.lineTo(c.x, c.y); },
                   [&](const MoveToCommand& c) { graphics.moveTo(c.x, c.y); },
               },
               command);
  }
}

std::shared_ptr<Shape> ClipBuilder::buildShape(const ShapeSymbol& shape) {
  count();
  auto result = std::make_shared<Shape>();
  drawCommands(result->graphics(), shape.commands);
  return result;
}

// Each glyph is its font's outline (a square of 1024 units) scaled to the
// record's height, at the pen position, filled in the record's colour. The
// text's matrix is applied to the outline points, which keeps curves exact.
std::shared_ptr<Shape> ClipBuilder::buildStaticText(const StaticTextSymbol& text) {
  // A static text counts as one object, however many glyphs it holds.
  count();
  auto result = std::make_shared<Shape>();
  Graphics& graphics = result->graphics();
  const Matrix matrix = text.matrix.value_or(Matrix());
  // The pen starts at the origin. A record's offset sets both coordinates absolutely, while
  // advances move only x, so a record without an offset continues where the last one ended.
  double penX = 0, penY = 0;
  for (const StaticTextRecord& record : text.records) {
    if (record.offset) {
      penX = record.offset->x;
      penY = record.offset->y;
    }
    const ClipSymbol* symbol = description_.find(record.fontID);
    const FontSymbol* font = symbol ? std::get_if<FontSymbol>(symbol) : nullptr;
    // fontHeight is already in pixels here. For example, a height of 24 gives a scale of 24/1024 =
    // 0.0234375, so an outline point at x = 1024 lands 24 pixels right of the pen.
    const double scale = record.fontHeight / 1024;
    for (std::size_t i = 0; i < record.glyphs.size(); ++i) {
      const int glyph = record.glyphs[i];
      // A missing font or an out-of-range glyph index draws nothing, but the pen still advances
      // below.
      if (font && glyph >= 0 && static_cast<std::size_t>(glyph) < font->glyphs.size()) {
        const auto at = [&](double x, double y) { return matrix.transformPoint({penX + x * scale, penY + y * scale}); };
        // The top byte of the colour is the alpha: 0xFF gives 1.0 and 0x80 gives 128/255, about
        // 0.5. A colour with a zero top byte draws fully transparent.
        graphics.beginFill(record.color & 0xFFFFFF, ((record.color >> 24) & 0xFF) / 255.0);
        // Only move, line and curve commands are used; any fill or style commands inside a glyph
        // outline are ignored.
        for (const ShapeCommand& command : font->glyphs[glyph]) {
          if (const auto* move = std::get_if<MoveToCommand>(&command)) {
            const Point p = at(move->x, move->y);
            graphics.moveTo(p.x, p.y);
          } else if (const auto* line = std::get_if<LineToCommand>(&command)) {
            const Point p = at(line->x, line->y);
            graphics.lineTo(p.x, p.y);
          } else if (const auto* curve = std::get_if<CurveCommand>(&command)) {
            const Point control = at(curve->controlX, curve->controlY);
            const Point anchor = at(curve->anchorX, curve->anchorY);
            graphics.curveTo(control.x, control.y, anchor.x, anchor.y);
          }
        }
        graphics.endFill();
      }
      // A glyph without a matching advance leaves the pen where it is.
      if (i < record.advances.size()) penX += record.advances[i];
    }
  }
  return result;
}

// A dynamic text counts as one object, like the other leaf builders.
std::shared_ptr<TextField> ClipBuilder::buildDynamicText(const DynamicTextSymbol& text) {
  count();
  auto field = std::make_shared<TextField>();
  TextFormat format;
  // An explicit fontName wins over the fontID lookup. A fontID that names no font symbol leaves
  // the font unset.
  if (text.fontName) {
    format.font = text.fontName;
  } else if (const ClipSymbol* symbol = description_.find(text.fontID)) {
    if (const auto* font = std::get_if<FontSymbol>(symbol)) format.font = font->name;
  }
  // Heights and margins are lengths of the description: twentieths.
  format.size = text.fontHeight / 20.0;
  // Only the low 24 bits of the colour are kept in the format.
  format.color = text.color & 0xFFFFFF;
  format.align = alignOf(text.align);
  format.leading = text.leading / 20.0;
  format.leftMargin = text.leftMargin / 20.0;
  format.rightMargin = text.rightMargin / 20.0;
  format.indent = text.indent / 20.0;
  field->setDefaultTextFormat(format);
  // The input flag alone chooses between an editable field and a dynamic one.
  field->setType(text.input ? TextFieldType::INPUT : TextFieldType::DYNAMIC);
  field->setSelectable(text.selectable);
  field->setMultiline(text.multiline);
  field->setWordWrap(text.wordWrap);
  // The rectangle was already divided by 20 when the description was read, so its width and height
  // are in pixels.
  if (text.rect) {
    field->setFieldWidth(text.rect->width);
    field->setFieldHeight(text.rect->height);
  }
  if (text.text) field->setText(*text.text);
  return field;
}

// Each entry becomes exactly one BitmapFilter, in the same order. Any field a kind does not set
// keeps BitmapFilter's default.
std::vector<BitmapFilter> ClipBuilder::displayFilters(const std::vector<FilterData>& filters) {
  std::vector<BitmapFilter> out;
  for (const FilterData& data : filters) {
    BitmapFilter filter;
    std::visit(Overloaded{
                   [&](const BlurFilterData& f) {
                     filter.kind = BitmapFilter::Kind::Blur;
                     filter.blurX = f.blurX;
                     filter.blurY = f.blurY;
                     filter.quality = f.quality;
                   },
                   [&](const ColorMatrixFilterData& f) {
                     filter.kind = BitmapFilter::Kind::ColorMatrix;
                     filter.matrix = f.matrix;
                   },
                   [&](const DropShadowFilterData& f) {
                     filter.kind = BitmapFilter::Kind::DropShadow;
                     filter.distance = f.distance;
                     filter.angle = f.angle;
                     filter.color = f.color & 0xFFFFFF;
                     filter.alpha = f.alpha;
                     filter.blurX = f.blurX;
                     filter.blurY = f.blurY;
                     filter.strength = f.strength;
                     filter.quality = f.quality;
                     filter.inner = f.inner;
                     filter.knockout = f.knockout;
                     filter.hideObject = f.hideObject;
                   },
                   [&](const GlowFilterData& f) {
                     filter.kind = BitmapFilter::Kind::Glow;
                     filter.color = f.color & 0xFFFFFF;
                     filter.alpha = f.alpha;
                     filter.blurX = f.blurX;
                     filter.blurY = f.blurY;
                     filter.strength = f.strength;
                     filter.quality = f.quality;
                     filter.inner = f.inner;
                     filter.knockout = f.knockout;
                   },
               },
               data);
    out.push_back(std::move(filter));
  }
  return out;
}

}  // namespace platform
