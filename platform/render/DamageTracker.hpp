#pragma once
// Finds the part of the frame a pass must draw again: the damage.
//
// At every pass the display list is walked as the renderer draws it, and
// every drawn thing is noted: each object's content (a picture, a shape, a
// text) and each layer (an object drawn apart for its blend mode, mask,
// filters or layer alpha), with its device extents in whole pixels and what
// it is drawn from (matrix, colour transform, content stamp, place in the
// list). Whatever appeared, went, or is drawn from something else damages
// its extents of the last pass and of this one. A picture whose pixels
// changed in a few places (BitmapData::changedSince) damages only those; a
// clear one (BitmapData::knownClear) draws nothing and damages nothing.
//
// Drawing is exact under the clip of a damaged rectangle only for what
// computes every pixel on its own (DisplayObject::drawsExactlyUnderPixelClip);
// a clip changes the pixels cairo gives for anything turned, smoothed,
// filtered or masked. So a damaged rectangle grows to the whole extents of
// everything else it touches, until it touches nothing more: what is drawn
// under its clip is then drawn whole, as it would be without it.
//
// The damage is a region: at most maxRectangles rectangles that do not
// overlap (those that would are merged, and when there are too many the two
// whose merging adds the least area are merged). The whole stage is damaged
// at the first pass, after forget(), and when something changed that cannot
// be bounded (DisplayChanges::mark), the stage's colour changed, or an
// extent is not known.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/display/Stage.hpp"

namespace platform {

// Whole pixels [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool operator==(const PixelBox&) const = default;
};

// Rectangles that do not overlap; empty when nothing.
using PixelRegion = std::vector<PixelBox>;

// The smallest box holding every rectangle of the region.
PixelBox boundsOf(const PixelRegion& region);
long long areaOf(const PixelRegion& region);

class DamageTracker {
 public:
  // A pass draws each rectangle apart: more of them cost more walks of the
  // list than the pixels they save.
  static constexpr size_t maxRectangles = 16;

  // What must be drawn of a frame of this size to show the stage as it is
  // now, given that the frame shows it as it was at the last call; empty
  // when nothing.
  PixelRegion collect(const Stage& stage, int width, int height);
  // The next collect damages the whole frame (the frame's pixels are lost).
  void forget() { forgotten_ = true; }

 private:
  struct Drawn {
    PixelBox extents;
    bool wholeStage = false;  // the extents are not known
    bool exact = false;       // drawn the same under any whole-pixel clip
    Matrix matrix;
    ColorTransform colorTransform;
    uint64_t stamp = 0;
    // The picture a bitmap shows, which can say where it changed, and its
    // stamp; the rest of what it is drawn from is in `stamp`.
    const void* partSource = nullptr;
    uint64_t partStamp = 0;
    uint64_t pass = 0;
  };
  struct Walk;

  void note(uint64_t key, const DisplayObject* object, const Drawn& now, Walk& walk);

  std::unordered_map<uint64_t, Drawn> drawn_;
  uint64_t pass_ = 0;
  bool forgotten_ = true;
  uint64_t unbounded_ = 0;
  uint32_t color_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace platform
