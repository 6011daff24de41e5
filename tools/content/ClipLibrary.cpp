/*
 * Builds the symbol list of a clip library and packs a library bundle into a zip archive. Each add
 * method builds one symbol object and hands it to addRaw, which numbers symbols from 1 in the
 * order they are added. description() checks the root and writes every symbol, with the root
 * turned into a 0-based position. Rectangles become command lists with their corners in twips.
 * Bundle derives its library.json from its own fields, then writes that file, the description and
 * the pictures into one archive.
 */
#include "tools/content/ClipLibrary.hpp"

#include <cmath>
#include <stdexcept>

namespace content {

namespace {

// Twenty twips per pixel, rounded to the nearest: 2.5 px gives 50 and 0.03 px gives 1.
long long twips(double pixels) { return std::llround(pixels * 20.0); }

// Five points: the first under code 8, then four under code 7, ending back at (x, y). For (1, 2,
// 3, 4) this gives 8,20,40, 7,80,40, 7,80,120, 7,20,120, 7,20,40.
Json rectCommands(double x, double y, double width, double height) {
  Json commands = Json::array();
  auto point = [&](int code, double px, double py) {
    commands.push_back(code);
    commands.push_back(twips(px));
    commands.push_back(twips(py));
  };
  point(8, x, y);
  point(7, x + width, y);
  point(7, x + width, y + height);
  point(7, x, y + height);
  point(7, x, y);
  return commands;
}

}  // namespace

// a to d are written unscaled; only the translation is converted to twips.
Json ClipMatrix::toJson() const { return Json::array({a, b, c, d, twips(tx), twips(ty)}); }

Json ClipColor::toJson() const {
  Json list = Json::array();
  // Each value is multiplied by 20, so an alpha multiplier of 0.5 is written as 10.
  for (double v : values) list.push_back(v * 20.0);
  return list;
}

int ClipLibrary::addRaw(Json symbol) {
  // An id is always the symbol's position plus 1; description() relies on this to find the root.
  const int id = static_cast<int>(symbols_.size()) + 1;
  symbol["id"] = id;
  symbols_.push_back(std::move(symbol));
  return id;
}

int ClipLibrary::addBitmap(const std::string& path, bool smooth, std::optional<std::string> className) {
  Json symbol = {{"type", 0}, {"path", path}, {"smooth", smooth}};
  if (className) symbol["className"] = *className;
  return addRaw(std::move(symbol));
}

int ClipLibrary::addRectShape(double x, double y, double width, double height, std::uint32_t rgb, double alpha) {
  // The fill entry (rgb, alpha) comes first, then the outline from rectCommands, placed between
  // markers 3 and 5.
  Json commands = Json::array({1, rgb, alpha});
  commands.push_back(3);
  for (const Json& item : rectCommands(x, y, width, height)) commands.push_back(item);
  commands.push_back(5);
  return addRaw({{"type", 4}, {"commands", commands}});
}

int ClipLibrary::addGradientRectShape(double x, double y, double width, double height,
                                      std::vector<std::uint32_t> colors, std::vector<double> alphas,
                                      std::vector<int> ratios) {
  // The gradient box: the unit gradient square (-819.2 .. 819.2 twips) scaled
  // to the rectangle, as the authoring tool writes it.
  const double scaleX = width / 1638.4;
  // 1638.4 twips is the full side of the unit square; a 163.84-wide rectangle gets scale 0.1. The
  // matrix translation is the rectangle's centre, in twips.
  const double scaleY = height / 1638.4;
  Json matrix = Json::array({scaleX, 0, 0, scaleY, twips(x + width / 2), twips(y + height / 2)});
  Json commands = Json::array({2, 0, colors, alphas, ratios, matrix, 0, 0, 0});  // linear, pad, rgb
  commands.push_back(3);
  for (const Json& item : rectCommands(x, y, width, height)) commands.push_back(item);
  commands.push_back(5);
  return addRaw({{"type", 4}, {"commands", commands}});
}

int ClipLibrary::addSprite(std::vector<ClipFrame> frames, std::optional<std::string> className) {
  Json frameList = Json::array();
  for (const ClipFrame& frame : frames) {
    Json f = Json::object();
    if (frame.label) f["label"] = *frame.label;
    Json objects = Json::array();
    for (const FrameObject& o : frame.objects) {
      Json object = {{"type", o.type}, {"id", o.id}};
      // symbol is written only for type 0, the places.
      if (o.type == 0) object["symbol"] = o.symbol;
      object["depth"] = o.depth;
      if (o.name) object["name"] = *o.name;
      if (o.matrix) object["matrix"] = o.matrix->toJson();
      if (o.colorTransform) object["colorTransform"] = o.colorTransform->toJson();
      if (o.visible) object["visible"] = *o.visible;
      if (o.clipDepth) object["clipDepth"] = *o.clipDepth;
      if (o.blendMode) object["blendMode"] = *o.blendMode;
      if (o.filters) object["filters"] = *o.filters;
      objects.push_back(std::move(object));
    }
    f["objects"] = objects;
    frameList.push_back(std::move(f));
  }
  Json symbol = {{"type", 5}, {"frames", frameList}};
  if (className) symbol["className"] = *className;
  return addRaw(std::move(symbol));
}

int ClipLibrary::addHolder(int symbol, double x, double y, std::optional<std::string> name) {
  FrameObject object;
  // One instance, id 1 at depth 1, placed in the single frame of a new sprite.
  object.id = 1;
  object.symbol = symbol;
  object.depth = 1;
  object.name = std::move(name);
  object.matrix = ClipMatrix::at(x, y);
  return addSprite({ClipFrame{{}, {object}}});
}

Json ClipLibrary::description() const {
  // Throws unless setRoot named an existing symbol of type 5; the default -1 always fails this
  // check.
  if (root_ < 1 || root_ > static_cast<int>(symbols_.size()) || symbols_[root_ - 1]["type"] != 5)
    throw std::logic_error("the clip library has no root sprite");
  Json symbols = Json::array();
  for (const Json& symbol : symbols_) symbols.push_back(symbol);
  // root is written 0-based: setRoot(3) gives "root": 2.
  return {{"version", "1.0"}, {"frameRate", frameRate_}, {"root", root_ - 1}, {"symbols", symbols}};
}

AssetManifest Bundle::assetList() const {
  AssetManifest list;
  list.name = name;
  list.libraryType = animateLibraryType;
  // libraryArgs holds the description path first, then the library name.
  list.libraryArgs = {descriptionPath, name};
  list.assets.push_back(AssetEntry::file(descriptionPath, "TEXT"));
  for (const auto& [path, bytes] : pictures)
    list.assets.push_back(AssetEntry::file(path, "IMAGE", static_cast<long long>(bytes.size())));
  return list;
}

Bytes Bundle::zip(ZipEntryForm form, AssetListForm listForm) const { return zipMixed({form}, listForm); }

Bytes Bundle::zipMixed(const std::vector<ZipEntryForm>& forms, AssetListForm listForm) const {
  if (forms.empty()) throw std::logic_error("no archive entry form");
  ZipWriter writer;
  std::size_t next = 0;
  // Entries take the forms in turn, in a fixed order: library.json, the description, then each
  // picture. With two forms these get forms 0, 1, 0, 1 and so on.
  auto form = [&] { return forms[next++ % forms.size()]; };
  writer.add("library.json", assetList().text(listForm), form());
  writer.add(descriptionPath, library.description().dump(), form());
  for (const auto& [path, bytes] : pictures) writer.add(path, bytes, form());
  return writer.finish();
}

}  // namespace content
