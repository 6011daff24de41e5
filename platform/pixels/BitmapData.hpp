#pragma once
// A picture in memory: premultiplied ARGB32 in a cairo image surface. Every
// colour that goes in or comes out is unpremultiplied 0xAARRGGBB. A picture
// that is not transparent keeps every alpha at 0xFF.

#include <cairo.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Bytes.hpp"
#include "platform/pixels/DisplayChanges.hpp"
#include "platform/pixels/BlendMode.hpp"
#include "platform/pixels/DrawingSource.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"

namespace platform {

class BitmapData : public std::enable_shared_from_this<BitmapData> {
 public:
  // The largest picture we make or decode; anything larger becomes 0 x 0.
  static constexpr int maxSide = 16384;
  static constexpr long long maxPixels = 64LL * 1024 * 1024;

  // A width or height out of range gives a 0 x 0 picture. Throws Error,
  // naming the size, when the memory for the pixels cannot be had.
  BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
  ~BitmapData();
  BitmapData(const BitmapData&) = delete;
  BitmapData& operator=(const BitmapData&) = delete;

  // Decodes PNG or JPEG, told apart by their content. Bytes that are no
  // picture, truncated or corrupt data and sizes too large to hold all give a
  // transparent 0 x 0 picture. Stored colour values are the picture (no
  // colour management); 16-bit channels are scaled to 8 bits.
  static std::shared_ptr<BitmapData> fromBytes(const Bytes& bytes);

  int width() const { return width_; }
  int height() const { return height_; }
  bool transparent() const { return transparent_; }
  Rectangle rect() const { return {0, 0, double(width_), double(height_)}; }

  uint32_t getPixel32(int x, int y) const;  // 0 outside the picture
  uint32_t getPixel(int x, int y) const;    // 0xRRGGBB
  void setPixel32(int x, int y, uint32_t argb);
  void setPixel(int x, int y, uint32_t rgb);

  // Replaces the pixels of the rectangle (cut to the picture) by the colour.
  void fillRect(const Rectangle& rect, uint32_t argb);

  // Copies a rectangle of `source` to `destPoint`. Without merging the copied
  // pixels replace the target's, alpha included; with `mergeAlpha` they are
  // laid over it. With an alpha source, each copied pixel's alpha is also
  // multiplied by the alpha source's pixel at `alphaPoint` plus the pixel's
  // offset inside `sourceRect` (0 outside the alpha source).
  void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                  const BitmapData* alphaBitmapData = nullptr, const Point& alphaPoint = {}, bool mergeAlpha = false);

  // Draws a source that draws itself (a display object, without its own
  // matrix, colour transform, blend mode or visibility, as the content it
  // holds) or a picture onto this one.
  void draw(const DrawingSource& source, const std::optional<Matrix>& matrix = std::nullopt,
            const std::optional<ColorTransform>& colorTransform = std::nullopt, BlendMode blendMode = BlendMode::NORMAL,
            const std::optional<Rectangle>& clipRect = std::nullopt, bool smoothing = false);
  void draw(const BitmapData& source, const std::optional<Matrix>& matrix = std::nullopt,
            const std::optional<ColorTransform>& colorTransform = std::nullopt, BlendMode blendMode = BlendMode::NORMAL,
            const std::optional<Rectangle>& clipRect = std::nullopt, bool smoothing = false);

  // Applies a colour transform to the pixels of a rectangle.
  void colorTransform(const Rectangle& rect, const ColorTransform& colorTransform);

  std::shared_ptr<BitmapData> clone() const;

  // The PNG file of a rectangle of the picture (the whole picture by default).
  Bytes encodePng(const std::optional<Rectangle>& rect = std::nullopt) const;

  // The cairo surface itself, for drawing into it and reading from it. After
  // writing to its pixels directly, call markChanged().
  cairo_surface_t* surface() const {
    settle();
    return surface_;
  }
  void markChanged();
  // Where the pixels changed since changeStamp() was `stamp`: appends
  // rectangles (in the picture's pixels) to `area` and gives true; nothing
  // when it was that stamp still. False when that is not known: too many
  // changes ago, or a change that does not say where it landed
  // (markChanged(), a drawing into the picture, its making). Fills, copies,
  // single pixels and colour transforms say where; a clear over a picture
  // painted only in places changes only those places.
  bool changedSince(uint64_t stamp, std::vector<Rectangle>& area) const;
  // Grows at every change, so drawings can keep derived pictures.
  uint64_t version() const { return version_; }
  // Changes with every change too, and is never the same for two pictures
  // (DisplayChanges::newStamp): what shows the picture sees a change even
  // when it is given another one.
  uint64_t changeStamp() const { return changeStamp_; }

  // Whether every pixel is fully opaque (known until the next change).
  bool isOpaque() const;

  // The pixels under a colour transform, kept until the picture or the
  // transform changes; the identity gives surface() itself. Borrowed.
  // Where the picture is fully transparent and the transform keeps that so,
  // nothing is transformed: those pixels stay 0.
  cairo_surface_t* surfaceUnder(const ColorTransform& colorTransform) const;
  // Whether the pixels under the transform are kept already, or were asked
  // for under the same transform the last time: a transform that changes at
  // every drawing (a fade) is better applied on the way than kept.
  bool keepsSurfaceUnder(const ColorTransform& colorTransform) const;

  // Where the picture may have pixels that are not fully transparent (a few
  // rectangles, in pixels); every pixel outside is 0. Fills, copies and
  // single pixels keep it as they write, so that a clear of a picture that
  // was painted only here and there wipes only those places and drawing it
  // lays only those over what lies beneath; after any other change it is
  // found again by looking at the pixels. Borrowed, valid until the next
  // change.
  const cairo_region_t* paintedArea() const;
  // Whether every pixel is known to be 0 without looking at them (the
  // painted area is kept and empty): the picture draws nothing.
  bool knownClear() const { return paintedVersion_ == version_ && cairo_region_is_empty(painted_); }

 private:
  friend class DecodedPictures;

  // The picture the bytes hold, not yet marked as changed; null when they
  // hold none. Safe on any thread.
  static std::shared_ptr<BitmapData> decoded(const Bytes& bytes);
  // Has the memory of a picture of the size made ahead (PixelMemory's
  // spare), for the next picture made at that size. Safe on any thread.
  static void keepSpareMemory(int width, int height);

  // A picture of a valid size (or 0 x 0) whose pixels the caller writes.
  struct Unfilled {};
  BitmapData(int width, int height, bool transparent, Unfilled);

  // The constructor's fill colour is written at the first use of the
  // pixels: many pictures are made and replaced, or only hit-tested, unseen.
  // Everything that reads or writes pixels goes through row(), surface() or
  // settle() first.
  void settle() const {
    if (pendingFill_) writePendingFill();
  }
  void writePendingFill() const;

  void drawWith(const std::function<void(cairo_t*)>& body, const std::optional<Rectangle>& clipRect);
  uint32_t* row(int y) const;
  // Marks a change of the pixels in the rectangle, which now are all 0
  // (cleared) or may be anything; the pixels that changed are those of
  // `changed` when given, else the rectangle's.
  void changedIn(int x0, int y0, int x1, int y1, bool cleared, const cairo_region_t* changed = nullptr);
  // A new version and stamp, the pixels changed only in the area (or in
  // the one rectangle: one pixel set makes no region).
  void markChangedIn(const cairo_region_t* area);
  void markChangedIn(const cairo_rectangle_int_t& box);
  void startChange();
  void forgetOldChanges();
  void findPaintedArea() const;

  int width_ = 0;
  int height_ = 0;
  bool transparent_ = true;
  cairo_surface_t* surface_ = nullptr;
  uint64_t version_ = 0;
  uint64_t changeStamp_ = DisplayChanges::newStamp();
  // Where each change since changeLogBase_ landed, oldest first; a change
  // of several rectangles has a record for each, under one stamp.
  struct ChangeRecord {
    uint64_t stamp;
    cairo_rectangle_int_t area;
  };
  std::deque<ChangeRecord> changeLog_;  // the oldest go from the front, one by one
  uint64_t changeLogBase_ = changeStamp_;
  mutable std::optional<uint32_t> pendingFill_;  // premultiplied

  mutable uint64_t opaqueVersion_ = ~0ULL;
  mutable bool opaque_ = false;
  mutable cairo_surface_t* transformed_ = nullptr;
  mutable ColorTransform transformedBy_;
  mutable uint64_t transformedVersion_ = 0;
  mutable std::optional<ColorTransform> askedBy_;
  // Where transformed_ may hold pixels that are not 0.
  mutable cairo_region_t* transformedArea_ = nullptr;

  mutable cairo_region_t* painted_ = nullptr;
  mutable uint64_t paintedVersion_ = 0;  // the version painted_ describes
};

}  // namespace platform
