/*
 * Translates blend modes to and from their names, and picks the cairo operator that composites a
 * finished layer in each mode. Both name lookups walk one shared table, so a name and a mode are
 * paired the same way in each direction.
 */
#include "platform/pixels/BlendMode.hpp"

#include <array>
#include <utility>

namespace platform {

namespace {
// One row per enumerator, fourteen in all. A mode added to the enum without a row here gets the
// fallbacks below.
const std::array<std::pair<BlendMode, const char16_t*>, 14> names = {{
    {BlendMode::NORMAL, u"normal"},
    {BlendMode::LAYER, u"layer"},
    {BlendMode::MULTIPLY, u"multiply"},
    {BlendMode::SCREEN, u"screen"},
    {BlendMode::LIGHTEN, u"lighten"},
    {BlendMode::DARKEN, u"darken"},
    {BlendMode::DIFFERENCE, u"difference"},
    {BlendMode::ADD, u"add"},
    {BlendMode::SUBTRACT, u"subtract"},
    {BlendMode::INVERT, u"invert"},
    {BlendMode::ALPHA, u"alpha"},
    {BlendMode::ERASE, u"erase"},
    {BlendMode::OVERLAY, u"overlay"},
    {BlendMode::HARDLIGHT, u"hardlight"},
}};
}  // namespace

BlendMode blendModeFromName(const String& name) {
  for (const auto& [mode, text] : names) {
    if (name == text) return mode;
  }
  // An unmatched name yields NORMAL rather than an error.
  return BlendMode::NORMAL;
}

String blendModeName(BlendMode mode) {
  for (const auto& [known, text] : names) {
    if (known == mode) return text;
  }
  return u"normal";
}

cairo_operator_t cairoOperator(BlendMode mode) {
  switch (mode) {
    case BlendMode::MULTIPLY:
      return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::SCREEN:
      return CAIRO_OPERATOR_SCREEN;
    case BlendMode::LIGHTEN:
      return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::DARKEN:
      return CAIRO_OPERATOR_DARKEN;
    case BlendMode::DIFFERENCE:
      return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::ADD:
      return CAIRO_OPERATOR_ADD;
    // Cairo has no subtraction; the difference is its nearest neighbour.
    case BlendMode::SUBTRACT:
      return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::INVERT:
      return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::ALPHA:
      // DEST_IN scales what lies beneath by the layer's alpha, and DEST_OUT scales it by the
      // inverse of that alpha.
      return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::ERASE:
      return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::OVERLAY:
      return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::HARDLIGHT:
      return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::NORMAL:
    case BlendMode::LAYER:
      break;
  }
  // NORMAL and LAYER break out of the switch to plain source-over compositing, as does any value
  // the switch does not list.
  return CAIRO_OPERATOR_OVER;
}

}  // namespace platform
