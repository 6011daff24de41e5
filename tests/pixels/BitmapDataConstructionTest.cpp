// A new picture: its fill colour shows through every use of its pixels
// (the fill is written when they are first used), and a picture whose
// pixels cannot be had ends in an Error that names its size (the program's
// main shows it in the error box and exits), never in a crash.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
// jpeglib.h needs FILE from <cstdio> before it.
#include <jpeglib.h>
#include <zlib.h>

#include "platform/core/Error.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/pixels/Painting.hpp"
#include "tests/pixels/TestPictures.hpp"
#include "tests/support/Sanitizers.hpp"
#include "tests/support/TestSystem.hpp"

using platform::BitmapData;
using platform::Bytes;

namespace {

using testpictures::shown;

}  // namespace

// Each use is tried on pictures made with three fills, checking that the fill appears at (2, 1)
// however the pixels are first reached.
TEST(BitmapDataConstruction, TheFillColourShowsThroughEveryUseOfThePixels) {
  using platform::ColorTransform;
  using platform::Point;
  using platform::Rectangle;
  // The colour seen at (2, 1); uses named "elsewhere" make (0, 0) opaque
  // black, which must stay so.
  using Use = std::function<uint32_t(BitmapData & filled)>;
  // Copies the whole filled picture onto a fully transparent target and reads the target.
  const auto afterCopy = [](const BitmapData& filled) {
    BitmapData target(4, 3, true, 0);
    target.copyPixels(filled, filled.rect(), Point());
    return target.getPixel32(2, 1);
  };
  const std::vector<std::pair<const char*, Use>> uses = {
      {"getPixel32", [](BitmapData& filled) { return filled.getPixel32(2, 1); }},
      {"surface",
       [](BitmapData& filled) {
         // The surface is flushed before its memory is read directly. One stride past the start is
         // row 1, and element 2 of that row is pixel (2, 1), stored premultiplied, hence the
         // unpremultiply.
         cairo_surface_t* surface = filled.surface();
         cairo_surface_flush(surface);
         const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                             cairo_image_surface_get_stride(surface));
         return platform::unpremultiply(row[2]);
       }},
      {"surfaceUnder",
       [](BitmapData& filled) {
         // Multipliers of 1 with an alpha offset of 255, so an opaque fill is seen unchanged.
         cairo_surface_t* surface = filled.surfaceUnder(ColorTransform(1, 1, 1, 1, 0, 0, 0, 255));
         cairo_surface_flush(surface);
         const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                             cairo_image_surface_get_stride(surface));
         return platform::unpremultiply(row[2]);
       }},
      {"draw of the picture",
       [](BitmapData& filled) {
         BitmapData target(4, 3, true, 0);
         target.draw(filled);
         return target.getPixel32(2, 1);
       }},
      {"draw of a Bitmap",
       [](BitmapData& filled) {
         BitmapData target(4, 3, true, 0);
         // The no-op deleter lets a shared_ptr point at the caller's picture without the Bitmap
         // ever freeing it.
         target.draw(platform::Bitmap(std::shared_ptr<BitmapData>(&filled, [](BitmapData*) {})));
         return target.getPixel32(2, 1);
       }},
      {"copyPixels from it", afterCopy},
      {"copyPixels onto it elsewhere",
       [](BitmapData& filled) {
         // Writes opaque black onto (0, 0) only, which the check after each use expects to stay
         // black.
         filled.copyPixels(BitmapData(1, 1, true, 0xFF000000), Rectangle(0, 0, 1, 1), Point());
         return filled.getPixel32(2, 1);
       }},
      {"clone", [](BitmapData& filled) { return filled.clone()->getPixel32(2, 1); }},
      {"encodePng", [](BitmapData& filled) { return BitmapData::fromBytes(filled.encodePng())->getPixel32(2, 1); }},
      {"setPixel32 elsewhere",
       [](BitmapData& filled) {
         filled.setPixel32(0, 0, 0xFF000000);
         return filled.getPixel32(2, 1);
       }},
      {"fillRect elsewhere",
       [](BitmapData& filled) {
         filled.fillRect(Rectangle(0, 0, 1, 1), 0xFF000000);
         return filled.getPixel32(2, 1);
       }},
      {"colorTransform elsewhere",
       [](BitmapData& filled) {
         filled.colorTransform(Rectangle(0, 0, 1, 1), ColorTransform(0, 0, 0, 1, 0, 0, 0, 255));
         return filled.getPixel32(2, 1);
       }},
      {"draw onto it elsewhere",
       [](BitmapData& filled) {
         filled.draw(BitmapData(1, 1, true, 0xFF000000));
         return filled.getPixel32(2, 1);
       }},
  };
  struct Fill {
    bool transparent;
    uint32_t color;
    uint32_t seen;
  };
  // The opaque picture's fill with alpha 0 is still seen with full alpha. The half-transparent
  // fill is compared through shown.
  for (const Fill fill : {Fill{true, 0xFF336699, 0xFF336699}, Fill{false, 0x00336699, 0xFF336699},
                          Fill{true, 0x80336699, shown(0x80336699)}}) {
    for (const auto& [name, use] : uses) {
      // surfaceUnder's alpha offset changes a colour that is not opaque.
      if (fill.seen >> 24 != 0xFF && std::string(name) == "surfaceUnder") continue;
      char color[16];
      std::snprintf(color, sizeof color, "%08X", fill.color);
      SCOPED_TRACE(std::string(name) + " of " + color);
      BitmapData filled(4, 3, fill.transparent, fill.color);
      EXPECT_EQ(use(filled), fill.seen);
      const bool elsewhere = std::string(name).ends_with("elsewhere");
      // (0, 0) must show the fill as well, unless the use drew black there.
      EXPECT_EQ(filled.getPixel32(0, 0), elsewhere ? 0xFF000000u : fill.seen);
    }
  }
  // isOpaque follows the fill's alpha, even on a picture made transparent.
  EXPECT_TRUE(BitmapData(4, 3, true, 0xFF336699).isOpaque());
  EXPECT_FALSE(BitmapData(4, 3, true, 0x80336699).isOpaque());
}

namespace {

// Leaves 64 MB beyond what the process holds now: far less than the 256 MB
// of a 16384 x 4096 picture.
[[noreturn]] void makeWithLittleMemory(const std::function<void()>& make) {
  // 64 MB above current use is far below what a 16384 x 4096 picture needs at 4 bytes a pixel:
  // 268435456 bytes, or 256 MB.
  testsystem::limitMemory(64ull << 20);
  try {
    // Runs in EXPECT_EXIT's child process. Exit code 3 means the failure came as platform::Error,
    // 4 means another exception, and 0 means the picture was made.
    make();
  } catch (const platform::Error& error) {
    std::fprintf(stderr, "Error: %s\n", error.what());
    // _Exit ends the child at once, without running destructors or atexit handlers, after the
    // message is on stderr.
    std::_Exit(3);
  } catch (const std::exception& other) {
    std::fprintf(stderr, "not an Error: %s\n", other.what());
    std::_Exit(4);
  }
  std::_Exit(0);
}

void put32(Bytes& bytes, size_t at, uint32_t value) {
  // Big-endian, as PNG's fields are.
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

// A small PNG whose header says 16384 x 4096, its checksum made to fit.
Bytes pngClaimingTheSize() {
  Bytes png = BitmapData(4, 4, true, 0xFF336699).encodePng();
  // The IHDR width sits at offset 16 and the height at 20. The chunk's CRC covers its type and 13
  // data bytes (offsets 12 to 28) and is stored at 29, so it is recomputed to match the new size.
  put32(png, 16, 16384);
  put32(png, 20, 4096);
  put32(png, 29, uint32_t(crc32(0, png.data() + 12, 17)));
  return png;
}

// A small grey JPEG whose frame header says 16384 x 4096.
Bytes jpegClaimingTheSize() {
  testpictures::JpegPicture picture;
  picture.samples = [](int, int) { return std::vector<int>{0x80}; };
  Bytes jpeg = testpictures::writeJpeg(picture);
  // Finds the first FF C0 frame header. After it come a 2-byte length and a 1-byte precision, then
  // the height at i+5 and the width at i+7, set here to 0x1000 (4096) and 0x4000 (16384).
  for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // length, precision, height, width
      jpeg[i + 5] = 0x10;
      jpeg[i + 6] = 0x00;
      jpeg[i + 7] = 0x40;
      jpeg[i + 8] = 0x00;
      break;
    }
  }
  return jpeg;
}

}  // namespace

TEST(BitmapDataConstruction, APictureWithoutMemoryIsAnErrorNamingItsSize) {
#ifdef ZARVO_UNDER_SANITIZER
  GTEST_SKIP() << "an address-space limit does not work under sanitizers";
#endif
  // Skips, giving the reason, when memory cannot be limited on this system.
  if (const std::string missing = testsystem::memoryLimitMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const Bytes png = pngClaimingTheSize();
  const Bytes jpeg = jpegClaimingTheSize();
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"new picture", [] { BitmapData picture(16384, 4096); }},
      {"decoded PNG", [&png] { BitmapData::fromBytes(png); }},
      {"decoded JPEG", [&jpeg] { BitmapData::fromBytes(jpeg); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    // Each case must print exactly that one line and exit with 3, so all three ways of making the
    // picture fail as an Error naming 16384 x 4096.
    EXPECT_EXIT(makeWithLittleMemory(make), ::testing::ExitedWithCode(3),
                "^Error: Cannot make a picture of 16384 x 4096 pixels: out of memory\n$");
  }
}
