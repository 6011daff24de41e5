#pragma once
// Draws a picture from a written description: a list of drawing operations
// (gradients, shapes, paths, lettering in the pen font, and a few scene
// makers: stars, hills, sea, houses, lighthouse, lanterns, petals, flakes).
//
// Colours are "#RRGGBB", "#RRGGBBAA", or "$name" from the palette, each
// optionally followed by "/alpha" ("$sky/0.5"). A fill is a colour or a
// gradient {"linear": [x0, y0, x1, y1] or "radial": [cx, cy, r0, cx1, cy1, r1],
// "stops": [[offset, colour], ...]}. {"op": "use", "name": ...} draws a
// template of the description.

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/content/Picture.hpp"

namespace content {

using Palette = std::map<std::string, std::string>;

struct SceneContext {
  const Palette* palette = nullptr;
  const nlohmann::ordered_json* templates = nullptr;  // name -> list of operations
  int set = 0;  // the picture set being drawn: {"op": "bySet", "ops": [[set 0...], [set 1...]]}
};

void drawScene(Picture& picture, const nlohmann::ordered_json& operations, const SceneContext& context);

// One picture: {"width", "height", "ops"}.
Picture renderPicture(const nlohmann::ordered_json& description, const SceneContext& context);

std::uint32_t parseColor(const std::string& text, const Palette* palette);

}  // namespace content
