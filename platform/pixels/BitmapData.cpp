/*
 * Keeps a picture as premultiplied ARGB32 pixels in a cairo image surface and tracks which parts
 * of it change. Large surfaces take their memory from PixelMemory and give it back through a cairo
 * user-data hook. Every write ends in markChanged or changedIn, which raise version_, take a new
 * stamp and log the changed rectangles for changedSince. The painted area (where pixels may be
 * nonzero) is kept up to date by fills, copies and single pixels, and is found again by scanning
 * tiles after other changes. surfaceUnder keeps one colour-transformed copy of the pixels until
 * the version or the transform changes.
 */
#include "platform/pixels/BitmapData.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/pixels/DecodedPictures.hpp"
#include "platform/pixels/DisplayChanges.hpp"
#include "platform/pixels/ImageDecoder.hpp"
#include "platform/pixels/Painting.hpp"
#include "platform/pixels/PixelMemory.hpp"

namespace platform {

namespace {

bool validSize(int width, int height) {
  // The product is taken in long long so that two large sides cannot overflow int: 16384 x 4096 is
  // exactly maxPixels and passes, while 16384 x 16384 fails.
  return width > 0 && height > 0 && width <= BitmapData::maxSide && height <= BitmapData::maxSide &&
         static_cast<long long>(width) * height <= BitmapData::maxPixels;
}

// The whole-pixel part of a rectangle inside a picture of the given size.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

PixelRect pixelRect(const Rectangle& r, int width, int height) {
  PixelRect p;
  // Each edge is floored and then clamped to [0, width] or [0, height]. For example, x 1.5 with
  // width 2 gives columns 1 to 3 (x1 is exclusive).
  p.x0 = std::clamp(static_cast<long long>(std::floor(r.x)), 0LL, static_cast<long long>(width));
  p.y0 = std::clamp(static_cast<long long>(std::floor(r.y)), 0LL, static_cast<long long>(height));
  p.x1 = std::clamp(static_cast<long long>(std::floor(r.x + r.width)), 0LL, static_cast<long long>(width));
  p.y1 = std::clamp(static_cast<long long>(std::floor(r.y + r.height)), 0LL, static_cast<long long>(height));
  return p;
}

uint32_t over(uint32_t source, uint32_t target) {
  const uint32_t inverse = 255 - (source >> 24);
  // Source alpha 255 hides the target completely, and alpha 0 leaves it as it is; both skip the
  // arithmetic.
  if (inverse == 0) return source;
  if (inverse == 255) return target;
  // Premultiplied "over": each channel is the source plus the target scaled by 255 minus the
  // source alpha, rounded. A source alpha of 128 over alpha 255 gives 128 + (255*127+127)/255 =
  // 255.
  const auto mix = [inverse](uint32_t s, uint32_t t) { return s + (t * inverse + 127) / 255; };
  return (mix(source >> 24, target >> 24) << 24) | (mix((source >> 16) & 0xFF, (target >> 16) & 0xFF) << 16) |
         (mix((source >> 8) & 0xFF, (target >> 8) & 0xFF) << 8) | mix(source & 0xFF, target & 0xFF);
}

uint32_t scaleAlpha(uint32_t pixel, uint32_t alpha) {
  if (alpha == 255) return pixel;
  if (alpha == 0) return 0;
  // Rounded scaling of every premultiplied channel, alpha included. For example, 200 scaled by 128
  // gives (25600+127)/255 = 100.
  const auto scale = [alpha](uint32_t c) { return (c * alpha + 127) / 255; };
  return (scale(pixel >> 24) << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) |
         scale(pixel & 0xFF);
}

// Fills a rectangle of a surface's pixels: the first row pixel by pixel,
// the others copied from it with the C library's widest stores.
void fillPixels(cairo_surface_t* surface, int x0, int y0, int x1, int y1, uint32_t pixel) {
  // The rectangle must lie inside the surface. The caller flushes the surface before the call and
  // marks it dirty after.
  if (x1 <= x0 || y1 <= y0) return;
  unsigned char* data = cairo_image_surface_get_data(surface);
  // The stride is in bytes, so rows are reached through the byte pointer and only then cast to
  // pixels.
  const size_t stride = size_t(cairo_image_surface_get_stride(surface));
  auto* first = reinterpret_cast<uint32_t*>(data + size_t(y0) * stride) + x0;
  std::fill(first, first + (x1 - x0), pixel);
  for (int y = y0 + 1; y < y1; ++y) {
    std::memcpy(reinterpret_cast<uint32_t*>(data + size_t(y) * stride) + x0, first, size_t(x1 - x0) * 4);
  }
}

// cairo gives a surface in an error state, with no pixels, when it cannot
// make one (out of memory): that ends the program with a message.
struct LargePixels {
  // The block handed to cairo as user data, so that the memory and its size go back to PixelMemory
  // when the surface is destroyed.
  void* memory;
  size_t bytes;
};
// Only the key's address identifies the user data; its contents are never read.
const cairo_user_data_key_t largePixelsKey{};

// cairo calls this when a surface that has the user data attached is destroyed; createLargeSurface
// also calls it directly when that attaching fails.
void releaseLargePixels(void* data) {
  auto* pixels = static_cast<LargePixels*>(data);
  PixelMemory::release(pixels->memory, pixels->bytes);
  delete pixels;
}

// The bytes of a surface's pixels when it takes large-picture memory, else 0.
size_t largeSurfaceBytes(int width, int height) {
  // cairo's stride for the width, in bytes. For example, 1000 pixels give 4000 bytes, so 1000 rows
  // need 4,000,000 bytes.
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  if (stride <= 0 || height <= 0) return 0;
  const size_t bytes = size_t(stride) * size_t(height);
  return bytes < PixelMemory::largeBytes ? 0 : bytes;
}

// A surface over large-picture memory (PixelMemory), or null.
cairo_surface_t* createLargeSurface(int width, int height) {
  const size_t bytes = largeSurfaceBytes(width, height);
  if (bytes == 0) return nullptr;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  void* memory = PixelMemory::allocate(bytes);
  if (!memory) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(memory),
                                                                 CAIRO_FORMAT_ARGB32, width, height, stride);
  // The holder is made before the checks so that both failure paths can free the memory through
  // the same function.
  auto* owned = new LargePixels{memory, bytes};
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &largePixelsKey, owned, releaseLargePixels) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    releaseLargePixels(owned);
    return nullptr;
  }
  return surface;
}

cairo_surface_t* createSurface(int width, int height) {
  // Sizes below PixelMemory::largeBytes, or a failed large allocation, fall back to cairo's own
  // memory.
  if (cairo_surface_t* large = createLargeSurface(width, height)) return large;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  const cairo_status_t status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS) return surface;
  cairo_surface_destroy(surface);
  throw Error("Cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels: " + cairo_status_to_string(status));
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor) : transparent_(transparent) {
  // An invalid size leaves width_ and height_ at their default 0, so the picture is 0 x 0.
  if (validSize(width, height)) {
    width_ = width;
    height_ = height;
  }
  // A new surface is all 0, which its painted area says; any other colour
  // waits for the first use of the pixels, and counts as painted everywhere.
  surface_ = createSurface(width_, height_);
  painted_ = cairo_region_create();
  if (width_ == 0) return;
  // A picture that is not transparent has its fill forced to alpha 0xFF before premultiplying.
  const uint32_t pixel = premultiply(transparent_ ? fillColor : (fillColor | 0xFF000000u));
  // Raises version_ and clears the change log, so no stamp from before is answered by
  // changedSince.
  markChanged();
  if (pixel != 0) {
    pendingFill_ = pixel;
    const cairo_rectangle_int_t whole{0, 0, width_, height_};
    cairo_region_union_rectangle(painted_, &whole);
  }
  // The painted area is now known: the whole picture for a nonzero fill, and empty for a
  // transparent fill of 0.
  paintedVersion_ = version_;
}

// No size check and no fill. version_ and paintedVersion_ both start at 0, so the empty painted_
// counts as known until the writer calls markChanged.
BitmapData::BitmapData(int width, int height, bool transparent, Unfilled)
    : width_(width),
      height_(height),
      transparent_(transparent),
      surface_(createSurface(width, height)),
      painted_(cairo_region_create()) {}

BitmapData::~BitmapData() {
  // transformed_ and transformedArea_ exist only after surfaceUnder has been called with a
  // transform that is not the identity.
  if (transformed_) cairo_surface_destroy(transformed_);
  if (transformedArea_) cairo_region_destroy(transformedArea_);
  cairo_region_destroy(painted_);
  cairo_surface_destroy(surface_);
}

std::shared_ptr<BitmapData> BitmapData::fromBytes(const Bytes& bytes) {
  std::shared_ptr<BitmapData> picture = DecodedPictures::pictureOf(bytes);
  // A fill of 0 on a transparent picture leaves nothing pending, and the painted area is known to
  // be empty.
  if (!picture) return std::make_shared<BitmapData>(0, 0, true, 0);
  return picture;
}

void BitmapData::keepSpareMemory(int width, int height) {
  if (!validSize(width, height)) return;
  // Only sizes that would take large-picture memory reserve a spare.
  if (const size_t bytes = largeSurfaceBytes(width, height)) PixelMemory::keepSpare(bytes);
}

std::shared_ptr<BitmapData> BitmapData::decoded(const Bytes& bytes) {
  // The decoder writes each pixel once, premultiplied, into the surface.
  std::shared_ptr<BitmapData> picture;
  const auto target = [&picture](int width, int height) {
    // The decoder keeps to maxSide and maxPixels, which validSize allows.
    picture.reset(new BitmapData(width, height, true, Unfilled{}));
    cairo_surface_flush(picture->surface_);
    // The stride is turned from bytes into pixels. row(0) settles nothing here, since an Unfilled
    // picture has no pending fill.
    return PixelTarget{picture->row(0), cairo_image_surface_get_stride(picture->surface_) / 4};
  };
  // A failed decode gives null even when the target callback already made a picture.
  if (!decodeImage(bytes, maxSide, maxPixels, target)) return nullptr;
  return picture;
}

void BitmapData::writePendingFill() const {
  // The fill is taken and cleared before writing, so settle() does not write it a second time.
  const uint32_t pixel = *pendingFill_;
  pendingFill_.reset();
  // cairo requires a flush before the pixels are written directly and mark_dirty after.
  cairo_surface_flush(surface_);
  fillPixels(surface_, 0, 0, width_, height_, pixel);
  cairo_surface_mark_dirty(surface_);
}

uint32_t* BitmapData::row(int y) const {
  // Writes any pending fill first, so no caller ever sees the unfilled zeros. There is no bounds
  // check: y must be inside the picture.
  settle();
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_) +
                                     static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_));
}

void BitmapData::markChanged() {
  cairo_surface_mark_dirty(surface_);
  ++version_;
  changeStamp_ = DisplayChanges::newStamp();
  // Clearing the log and setting its base to the new stamp means only this stamp is answered
  // afterwards, and older stamps give false.
  changeLog_.clear();
  changeLogBase_ = changeStamp_;
}

namespace {
// Records enough for the changes of a few passes of a picture restamped
// every tick (the falling decoration: a clear and a few copies).
constexpr size_t maxChangeRecords = 64;
// A change of more rectangles is recorded as the box round them.
constexpr int maxRecordsOfAChange = 8;
}  // namespace

// Unlike markChanged, this keeps the change log, so the caller adds the area of the new stamp to
// it.
void BitmapData::startChange() {
  cairo_surface_mark_dirty(surface_);
  ++version_;
  changeStamp_ = DisplayChanges::newStamp();
}

void BitmapData::markChangedIn(const cairo_region_t* area) {
  startChange();
  const int count = cairo_region_num_rectangles(area);
  // An empty region gives a zero-sized extents box. More than eight rectangles become one bounding
  // box, so 12 rectangles make a single record.
  if (count == 0 || count > maxRecordsOfAChange) {
    // An empty record still finds the stamp later.
    cairo_rectangle_int_t box;
    cairo_region_get_extents(area, &box);
    changeLog_.push_back({changeStamp_, box});
  } else {
    for (int i = 0; i < count; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(area, i, &r);
      changeLog_.push_back({changeStamp_, r});
    }
  }
  forgetOldChanges();
}

void BitmapData::markChangedIn(const cairo_rectangle_int_t& box) {
  startChange();
  changeLog_.push_back({changeStamp_, box});
  forgetOldChanges();
}

// The oldest changes go, all the records of each.
void BitmapData::forgetOldChanges() {
  // Whole stamps are dropped. The base becomes the stamp just dropped, because every change after
  // it is still in the log.
  while (changeLog_.size() > maxChangeRecords) {
    const uint64_t oldest = changeLog_.front().stamp;
    while (!changeLog_.empty() && changeLog_.front().stamp == oldest) changeLog_.pop_front();
    changeLogBase_ = oldest;
  }
}

bool BitmapData::changedSince(uint64_t stamp, std::vector<Rectangle>& area) const {
  // Asking at the current stamp means nothing has changed: the result is true with nothing
  // appended.
  if (stamp == changeStamp_) return true;
  size_t first = 0;
  // At the base, every record in the log is newer, so all of them are reported.
  if (stamp != changeLogBase_) {
    size_t at = changeLog_.size();
    while (at > 0 && changeLog_[at - 1].stamp != stamp) --at;
    if (at == 0) return false;
    // The search stops just after the last record of that stamp. With a log of stamps 5, 5, 7, 9
    // and stamp 5, the records of 7 and 9 are reported; stamp 6 is not found and gives false.
    first = at;
  }
  for (size_t i = first; i < changeLog_.size(); ++i) {
    const cairo_rectangle_int_t& r = changeLog_[i].area;
    // Zero-sized records exist only to keep a stamp findable and add no area.
    if (r.width > 0 && r.height > 0) area.emplace_back(r.x, r.y, r.width, r.height);
  }
  return true;
}

namespace {
// Beyond this many rectangles a painted area is kept as its bounding box, so
// that keeping it never costs more than the pixels it saves.
constexpr int maxPaintedRectangles = 128;

void simplify(cairo_region_t* region) {
  if (cairo_region_num_rectangles(region) <= maxPaintedRectangles) return;
  cairo_rectangle_int_t box;
  cairo_region_get_extents(region, &box);
  // Subtracting the region from itself empties it, leaving only the bounding box to be added back.
  cairo_region_subtract(region, region);
  cairo_region_union_rectangle(region, &box);
}
}  // namespace

void BitmapData::changedIn(int x0, int y0, int x1, int y1, bool cleared, const cairo_region_t* changed) {
  // Read before markChangedIn raises version_: the painted area can be updated only when it
  // described the pixels as they were just before.
  const bool known = paintedVersion_ == version_;
  if (changed) {
    markChangedIn(changed);
  } else {
    markChangedIn(cairo_rectangle_int_t{x0, y0, x1 - x0, y1 - y0});
  }
  // An out-of-date painted area is left for findPaintedArea to rebuild from the pixels.
  if (!known) return;
  const cairo_rectangle_int_t area{x0, y0, x1 - x0, y1 - y0};
  if (cleared) {
    cairo_region_subtract_rectangle(painted_, &area);
  } else {
    cairo_region_union_rectangle(painted_, &area);
  }
  simplify(painted_);
  paintedVersion_ = version_;
}

void BitmapData::findPaintedArea() const {
  // The picture in tiles of 32 x 16 pixels: a tile with any pixel that is
  // not 0 is painted. A frame round a clear middle, or a line of text on a
  // clear picture, is then only its few tiles.
  constexpr int tileWidth = 32, tileHeight = 16;
  // Rounded up, so a width of 100 gives four columns, the last one covering pixels 96 to 99.
  const int columns = (width_ + tileWidth - 1) / tileWidth;
  std::vector<char> painted(static_cast<size_t>(columns), 0);
  std::vector<cairo_rectangle_int_t> tiles;
  cairo_surface_flush(surface_);
  for (int top = 0; top < height_; top += tileHeight) {
    const int bottom = std::min(height_, top + tileHeight);
    // Painted marks are per band of 16 rows and restart at every band.
    std::fill(painted.begin(), painted.end(), 0);
    for (int y = top; y < bottom; ++y) {
      const uint32_t* line = row(y);
      for (int column = 0; column < columns; ++column) {
        // A tile already known to be painted is not read again on later rows.
        if (painted[size_t(column)]) continue;
        const int x0 = column * tileWidth, x1 = std::min(width_, x0 + tileWidth);
        for (int x = x0; x < x1; ++x) {
          if (line[x] != 0) {
            painted[size_t(column)] = 1;
            break;
          }
        }
      }
    }
    // Runs of painted tiles in the band, one rectangle each.
    for (int column = 0; column < columns;) {
      if (!painted[size_t(column)]) {
        ++column;
        continue;
      }
      int end = column;
      while (end < columns && painted[size_t(end)]) ++end;
      const int x0 = column * tileWidth, x1 = std::min(width_, end * tileWidth);
      tiles.push_back({x0, top, x1 - x0, bottom - top});
      column = end;
    }
  }
  cairo_region_destroy(painted_);
  // cairo merges the tile runs of neighbouring bands where they line up.
  painted_ = cairo_region_create_rectangles(tiles.data(), int(tiles.size()));
  simplify(painted_);
  paintedVersion_ = version_;
}

const cairo_region_t* BitmapData::paintedArea() const {
  // Rebuilt only when some change since the last rebuild did not keep it up to date.
  if (paintedVersion_ != version_) findPaintedArea();
  return painted_;
}

uint32_t BitmapData::getPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_);
  // Stored pixels are premultiplied, so they are unpremultiplied on the way out. An opaque picture
  // always reports alpha 0xFF.
  const uint32_t pixel = unpremultiply(row(y)[x]);
  return transparent_ ? pixel : (pixel | 0xFF000000u);
}

uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  cairo_surface_flush(surface_);
  const uint32_t pixel = premultiply(transparent_ ? argb : (argb | 0xFF000000u));
  row(y)[x] = pixel;
  // Writing 0 counts as a clear, so the pixel leaves the painted area; any other value adds it.
  changedIn(x, y, x + 1, y + 1, pixel == 0);
}

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
  // Keeps the pixel's present alpha. Outside the picture this reads 0 and the set that follows
  // does nothing.
  const uint32_t alpha = getPixel32(x, y) & 0xFF000000u;
  setPixel32(x, y, alpha | (rgb & 0xFFFFFF));
}

void BitmapData::fillRect(const Rectangle& area, uint32_t argb) {
  const PixelRect p = pixelRect(area, width_, height_);
  if (p.empty()) return;
  const uint32_t pixel = premultiply(transparent_ ? argb : (argb | 0xFF000000u));
  // A fill of the whole picture makes a fill still to be written needless.
  if (p.x0 == 0 && p.y0 == 0 && p.x1 == width_ && p.y1 == height_) pendingFill_.reset();
  settle();
  cairo_surface_flush(surface_);
  // Clearing changes only what was painted inside the rectangle; nothing
  // at all over pixels already clear.
  const cairo_rectangle_int_t box{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
  cairo_region_t* changed = cairo_region_create_rectangle(&box);
  // Clearing is limited to the painted area only when that area is known for the current version.
  const bool clearing = pixel == 0 && paintedVersion_ == version_;
  if (clearing) {
    cairo_region_intersect(changed, painted_);
    // Nothing painted lies under the rectangle: no pixel, version or stamp changes.
    if (cairo_region_is_empty(changed)) {
      cairo_region_destroy(changed);
      return;
    }
  }
  if (clearing && drawingShortcuts()) {
    for (int i = 0, n = cairo_region_num_rectangles(changed); i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(changed, i, &r);
      // Only the painted rectangles inside the fill are zeroed; the rest of the rectangle is
      // already 0.
      fillPixels(surface_, r.x, r.y, r.x + r.width, r.y + r.height, 0u);
    }
  } else {
    fillPixels(surface_, p.x0, p.y0, p.x1, p.y1, pixel);
  }
  if (pixel == 0 && p.x0 == 0 && p.y0 == 0 && p.x1 == width_ && p.y1 == height_) {
    // All clear: the painted area is known again, whatever came before.
    cairo_region_subtract(painted_, painted_);
    if (clearing) {
      // The log records only the parts that were painted. A clear that could not use the painted
      // area records an unknown change instead.
      markChangedIn(changed);
    } else {
      markChanged();
    }
    // Set after the change marks raise version_, so the empty painted area counts as current.
    paintedVersion_ = version_;
  } else {
    changedIn(p.x0, p.y0, p.x1, p.y1, pixel == 0, changed);
  }
  cairo_region_destroy(changed);
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmapData, const Point& alphaPoint, bool mergeAlpha) {
  // Copying within one picture reads from a copy of it.
  if (&source == this || alphaBitmapData == this) {
    // Reads go to an untouched snapshot, so overlapping rectangles in one picture copy the pixels
    // as they were before the copy.
    const auto copy = clone();
    copyPixels(&source == this ? *copy : source, sourceRect, destPoint,
               alphaBitmapData == this ? copy.get() : alphaBitmapData, alphaPoint, mergeAlpha);
    return;
  }
  // Work in whole pixels: the source rectangle cut to the source, then the
  // destination cut to this picture.
  const PixelRect s = pixelRect(sourceRect, source.width_, source.height_);
  if (s.empty()) return;
  // Offsets are taken between floored points. With sourceRect.x 10.7 and destPoint.x 3.2, shiftX =
  // 3 - 10 = -7, so source column 10 lands on column 3.
  const long long shiftX =
      static_cast<long long>(std::floor(destPoint.x)) - static_cast<long long>(std::floor(sourceRect.x));
  const long long shiftY =
      static_cast<long long>(std::floor(destPoint.y)) - static_cast<long long>(std::floor(sourceRect.y));
  // The destination is cut to this picture. The source rows and columns read back through the
  // shift stay inside s, because s was already cut to the source.
  const long long dx0 = std::max<long long>(0, s.x0 + shiftX), dy0 = std::max<long long>(0, s.y0 + shiftY);
  const long long dx1 = std::min<long long>(width_, s.x1 + shiftX), dy1 = std::min<long long>(height_, s.y1 + shiftY);
  if (dx1 <= dx0 || dy1 <= dy0) return;
  // The alpha source is read at alphaPoint plus the offset inside sourceRect.
  const long long alphaShiftX =
      static_cast<long long>(std::floor(alphaPoint.x)) - static_cast<long long>(std::floor(destPoint.x));
  const long long alphaShiftY =
      static_cast<long long>(std::floor(alphaPoint.y)) - static_cast<long long>(std::floor(destPoint.y));

  cairo_surface_flush(source.surface_);
  if (alphaBitmapData) cairo_surface_flush(alphaBitmapData->surface_);
  cairo_surface_flush(surface_);
  std::vector<uint32_t> line(size_t(dx1 - dx0));
  for (long long y = dy0; y < dy1; ++y) {
    const uint32_t* in = source.row(int(y - shiftY)) + (dx0 - shiftX);
    std::memcpy(line.data(), in, line.size() * 4);
    if (alphaBitmapData) {
      const long long ay = y + alphaShiftY;
      // A row outside the alpha source leaves alpha at 0, so the copied pixel becomes 0.
      const uint32_t* alphaRow = ay >= 0 && ay < alphaBitmapData->height_ ? alphaBitmapData->row(int(ay)) : nullptr;
      for (long long x = dx0; x < dx1; ++x) {
        const long long ax = x + alphaShiftX;
        uint32_t alpha = 0;
        if (alphaRow && ax >= 0 && ax < alphaBitmapData->width_) alpha = alphaRow[ax] >> 24;
        line[x - dx0] = scaleAlpha(line[x - dx0], alpha);
      }
    }
    uint32_t* out = row(int(y)) + dx0;
    if (mergeAlpha) {
      for (size_t i = 0; i < line.size(); ++i) out[i] = over(line[i], out[i]);
    } else {
      std::memcpy(out, line.data(), line.size() * 4);
    }
    if (!transparent_) {
      // A picture that is not transparent keeps alpha 0xFF, whatever was copied into it.
      for (size_t i = 0; i < line.size(); ++i) out[i] = premultiply(unpremultiply(out[i]) | 0xFF000000u);
    }
  }
  // Never treated as a clear, even when every copied pixel is 0: the destination rectangle is
  // added to the painted area.
  changedIn(int(dx0), int(dy0), int(dx1), int(dy1), false);
}

void BitmapData::drawWith(const std::function<void(cairo_t*)>& body, const std::optional<Rectangle>& clipRect) {
  if (width_ == 0 || height_ == 0) return;
  settle();
  cairo_surface_flush(surface_);
  // The drawing goes through cairo, which does not report where it landed, so markChanged at the
  // end logs the whole picture as an unknown change.
  cairo_t* cairo = cairo_create(surface_);
  if (clipRect) {
    cairo_rectangle(cairo, clipRect->x, clipRect->y, clipRect->width, clipRect->height);
    cairo_clip(cairo);
  }
  body(cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(surface_);
  if (!transparent_) {
    for (int y = 0; y < height_; ++y) {
      uint32_t* line = row(y);
      for (int x = 0; x < width_; ++x) {
        // Forcing opaque pictures back to alpha 0xFF after cairo may have blended in transparency.
        if ((line[x] >> 24) != 255) line[x] = premultiply(unpremultiply(line[x]) | 0xFF000000u);
      }
    }
  }
  markChanged();
}

void BitmapData::draw(const DrawingSource& source, const std::optional<Matrix>& matrix,
                      const std::optional<ColorTransform>& colorTransform, BlendMode blendMode,
                      const std::optional<Rectangle>& clipRect, bool smoothing) {
  drawWith(
      [&](cairo_t* cairo) {
        // A missing matrix or colour transform becomes the default-constructed one.
        source.drawInto(cairo, matrix.value_or(Matrix()), colorTransform.value_or(ColorTransform()), blendMode,
                        smoothing);
      },
      clipRect);
}

void BitmapData::draw(const BitmapData& source, const std::optional<Matrix>& matrix,
                      const std::optional<ColorTransform>& colorTransform, BlendMode blendMode,
                      const std::optional<Rectangle>& clipRect, bool smoothing) {
  // Drawing a picture into itself reads from a copy.
  std::shared_ptr<BitmapData> copy;
  const BitmapData* from = &source;
  if (&source == this) {
    copy = clone();
    from = copy.get();
  }
  drawWith(
      [&](cairo_t* cairo) {
        const ColorTransform ct = colorTransform.value_or(ColorTransform());
        setCairoMatrix(cairo, matrix.value_or(Matrix()));
        // NORMAL and LAYER keep cairo's default operator.
        if (blendMode != BlendMode::NORMAL && blendMode != BlendMode::LAYER) {
          cairo_set_operator(cairo, cairoOperator(blendMode));
        }
        // A transform that only changes alpha is applied as the paint's alpha over the plain
        // pixels. Any other transform paints the copy kept by surfaceUnder at full alpha.
        const bool fade = isAlphaOnly(ct);
        cairo_set_source_surface(cairo, fade ? from->surface() : from->surfaceUnder(ct), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cairo), bitmapFilter(smoothing));
        cairo_rectangle(cairo, 0, 0, from->width(), from->height());
        // Limits the paint to the source's rectangle under the matrix.
        cairo_clip(cairo);
        cairo_paint_with_alpha(cairo, fade ? ct.alphaMultiplier : 1.0);
      },
      clipRect);
}

void BitmapData::colorTransform(const Rectangle& area, const ColorTransform& ct) {
  const PixelRect p = pixelRect(area, width_, height_);
  if (p.empty()) return;
  // The rectangle is transformed in two scratch surfaces of its own size. Having the same width,
  // they share one stride.
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.x1 - p.x0, p.y1 - p.y0);
  cairo_surface_t* done = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.x1 - p.x0, p.y1 - p.y0);
  cairo_surface_flush(surface_);
  cairo_surface_flush(part);
  const int stride = cairo_image_surface_get_stride(part);
  for (int y = p.y0; y < p.y1; ++y) {
    std::memcpy(cairo_image_surface_get_data(part) + (y - p.y0) * stride, row(y) + p.x0, size_t(p.x1 - p.x0) * 4);
  }
  cairo_surface_mark_dirty(part);
  transformPixels(part, done, ct);
  cairo_surface_flush(done);
  for (int y = p.y0; y < p.y1; ++y) {
    uint32_t* out = row(y) + p.x0;
    std::memcpy(out, cairo_image_surface_get_data(done) + (y - p.y0) * stride, size_t(p.x1 - p.x0) * 4);
    if (!transparent_) {
      for (int x = 0; x < p.x1 - p.x0; ++x) out[x] = premultiply(unpremultiply(out[x]) | 0xFF000000u);
    }
  }
  cairo_surface_destroy(part);
  cairo_surface_destroy(done);
  // A transform that keeps clear pixels clear paints nothing new.
  const cairo_rectangle_int_t box{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
  cairo_region_t* changed = cairo_region_create_rectangle(&box);
  // When the transform keeps clear pixels clear, a zero-width rectangle leaves the painted area as
  // it is, while the change is still logged over the whole box.
  changedIn(p.x0, p.y0, keepsClear(ct) ? p.x0 : p.x1, p.y1, false, changed);
  cairo_region_destroy(changed);
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
  std::shared_ptr<BitmapData> copy(new BitmapData(width_, height_, transparent_, Unfilled{}));
  cairo_surface_flush(surface_);
  cairo_surface_flush(copy->surface_);
  // row() on the source writes any pending fill first, so the copy gets the filled pixels.
  for (int y = 0; y < height_; ++y) std::memcpy(copy->row(y), row(y), size_t(width_) * 4);
  // The copy's version goes to 1. Unless the painted area is copied just below, the copy's
  // paintedVersion_ of 0 makes it scan its pixels when first asked.
  copy->markChanged();
  if (paintedVersion_ == version_) {
    cairo_region_destroy(copy->painted_);
    copy->painted_ = cairo_region_copy(painted_);
    copy->paintedVersion_ = copy->version_;
  }
  return copy;
}

Bytes BitmapData::encodePng(const std::optional<Rectangle>& area) const {
  const PixelRect p = pixelRect(area.value_or(rect()), width_, height_);
  if (p.empty()) return {};
  cairo_surface_flush(surface_);
  const int strideInPixels = cairo_image_surface_get_stride(surface_) / 4;
  // A pointer into the first row with the stride in pixels lets the encoder read the sub-rectangle
  // where it lies, without a copy.
  return encodePngImage(row(p.y0) + p.x0, p.x1 - p.x0, p.y1 - p.y0, strideInPixels);
}

bool BitmapData::isOpaque() const {
  if (opaqueVersion_ == version_) return opaque_;
  // A 0 x 0 picture counts as not opaque. A picture that is not transparent is opaque without a
  // scan.
  bool opaque = width_ > 0;
  if (transparent_) {
    cairo_surface_flush(surface_);
    for (int y = 0; y < height_ && opaque; ++y) opaque = allOpaque(row(y), width_);
  }
  opaque_ = opaque;
  opaqueVersion_ = version_;
  return opaque_;
}

bool BitmapData::keepsSurfaceUnder(const ColorTransform& ct) const {
  // Every call remembers the transform it was asked about. A fade whose alpha changes at every
  // drawing therefore never matches and gives false.
  if (ct.isIdentity() || (transformed_ && transformedBy_ == ct && transformedVersion_ == version_)) return true;
  const bool again = askedBy_ && *askedBy_ == ct;
  askedBy_ = ct;
  return again;
}

cairo_surface_t* BitmapData::surfaceUnder(const ColorTransform& ct) const {
  settle();
  if (ct.isIdentity()) return surface_;
  // Recorded so that a following keepsSurfaceUnder with the same transform gives true.
  askedBy_ = ct;
  if (transformed_ && transformedBy_ == ct && transformedVersion_ == version_) return transformed_;
  if (!transformed_) {
    // Made once and reused for later transforms and versions.
    transformed_ = createSurface(width_, height_);
    transformedArea_ = cairo_region_create();  // a new surface is all 0
  }
  const cairo_rectangle_int_t whole{0, 0, width_, height_};
  if (keepsClear(ct) && drawingShortcuts()) {
    // Only the painted pixels change; the rest must be 0, so what an earlier
    // transform left outside the painted area is wiped.
    const cairo_region_t* painted = paintedArea();
    cairo_region_t* stale = cairo_region_copy(transformedArea_);
    // The parts an earlier transform wrote that are no longer painted must be zeroed, because this
    // pass writes only inside the painted area.
    cairo_region_subtract(stale, painted);
    cairo_surface_flush(transformed_);
    auto* data = cairo_image_surface_get_data(transformed_);
    const int stride = cairo_image_surface_get_stride(transformed_);
    for (int i = 0, n = cairo_region_num_rectangles(stale); i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(stale, i, &r);
      for (int y = r.y; y < r.y + r.height; ++y) {
        std::memset(data + size_t(y) * stride + size_t(r.x) * 4, 0, size_t(r.width) * 4);
      }
    }
    cairo_region_destroy(stale);
    transformPixels(surface_, transformed_, ct, painted);
    cairo_region_destroy(transformedArea_);
    transformedArea_ = cairo_region_copy(painted);
  } else {
    transformPixels(surface_, transformed_, ct);
    cairo_region_destroy(transformedArea_);
    // A full transform may leave nonzero pixels anywhere.
    transformedArea_ = cairo_region_create_rectangle(&whole);
  }
  transformedBy_ = ct;
  transformedVersion_ = version_;
  return transformed_;
}

}  // namespace platform
