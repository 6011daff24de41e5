#pragma once
// Builds the clip description of a library bundle (JSON: "version",
// "frameRate", "root", "symbols") and the bundle archive around it.
// Lengths in the description are twentieths of a pixel; this builder takes
// pixels and writes twentieths.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/AssetList.hpp"
#include "tools/content/Zip.hpp"

namespace content {

// a, b, c, d as they are; tx, ty in pixels (written as twentieths).
struct ClipMatrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static ClipMatrix at(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static ClipMatrix scaled(double x, double y, double sx, double sy) { return {sx, 0, 0, sy, x, y}; }
  Json toJson() const;
};

// Multipliers and offsets as the colour transform takes them (1 = unchanged);
// written multiplied by 20.
struct ClipColor {
  std::array<double, 8> values{1, 1, 1, 1, 0, 0, 0, 0};
  static ClipColor alpha(double a) { return {{1, 1, 1, a, 0, 0, 0, 0}}; }
  Json toJson() const;
};

// One object of a frame: type 0 places an instance, 1 updates it, 2 removes it.
struct FrameObject {
  int type = 0;
  int id = 0;      // instance id: the same id in later frames is the same instance
  int symbol = 0;  // symbol id (for places)
  int depth = 1;
  std::optional<std::string> name;
  std::optional<ClipMatrix> matrix;
  std::optional<ClipColor> colorTransform;
  std::optional<bool> visible;
  std::optional<int> clipDepth;
  std::optional<std::string> blendMode;
  std::optional<Json> filters;
};

struct ClipFrame {
  std::optional<std::string> label;
  std::vector<FrameObject> objects;
};

class ClipLibrary {
 public:
  explicit ClipLibrary(double frameRate = 30) : frameRate_(frameRate) {}

  // Each add returns the new symbol's id.
  int addBitmap(const std::string& path, bool smooth = true, std::optional<std::string> className = {});
  // A rectangle of one colour (0xRRGGBB, alpha 0..1), from (x, y) in pixels.
  int addRectShape(double x, double y, double width, double height, std::uint32_t rgb, double alpha = 1);
  // A rectangle filled with a linear gradient from left to right.
  int addGradientRectShape(double x, double y, double width, double height, std::vector<std::uint32_t> colors,
                           std::vector<double> alphas, std::vector<int> ratios);
  int addSprite(std::vector<ClipFrame> frames, std::optional<std::string> className = {});
  // A sprite of one frame holding one symbol at (x, y).
  int addHolder(int symbol, double x = 0, double y = 0, std::optional<std::string> name = {});
  // Adds a raw symbol object (its "id" is set here).
  int addRaw(Json symbol);

  // The root clip: by symbol id; the description stores its position.
  void setRoot(int spriteId) { root_ = spriteId; }

  Json description() const;
  int symbolCount() const { return static_cast<int>(symbols_.size()); }

 private:
  double frameRate_;
  std::vector<Json> symbols_;
  int root_ = -1;
};

// A library bundle: "library.json" naming the Animate library type and its
// description, the description itself and the pictures it draws.
struct Bundle {
  std::string name;  // the library's name, for "library.json"
  std::string descriptionPath = "library.data";
  ClipLibrary library;
  std::vector<std::pair<std::string, Bytes>> pictures;  // bundle path, PNG bytes

  AssetManifest assetList() const;
  // The archive with every entry in the given form.
  Bytes zip(ZipEntryForm form = ZipEntryForm::deflated(), AssetListForm listForm = AssetListForm::jsonArray) const;
  // The archive with each entry in its own form, cycling through the list.
  Bytes zipMixed(const std::vector<ZipEntryForm>& forms, AssetListForm listForm = AssetListForm::jsonArray) const;
};

inline constexpr const char* animateLibraryType = "swf.exporters.animate.AnimateLibrary";

}  // namespace content
