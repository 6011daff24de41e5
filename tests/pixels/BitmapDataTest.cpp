// Pixels of BitmapData: fills, copies, drawing, decoding.
#include <gtest/gtest.h>

#include "platform/display/Bitmap.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "tests/pixels/TestPictures.hpp"

using namespace platform;

// Without a transparency flag or a fill, the picture is transparent and every pixel reads opaque
// white.
TEST(BitmapData, NewPictureIsTransparentAndWhiteByDefault) {
  BitmapData picture(3, 2);
  EXPECT_TRUE(picture.transparent());
  EXPECT_EQ(picture.rect(), Rectangle(0, 0, 3, 2));
  EXPECT_EQ(picture.getPixel32(2, 1), 0xFFFFFFFFu);
}

// A fill with alpha 0 reads back as 0, with its colour channels dropped. fillRect(1, 1, 2, 2)
// covers only (1, 1) to (2, 2), leaving the corners white.
TEST(BitmapData, FillWithAlphaZeroOnTransparentPictureIsFullyTransparent) {
  BitmapData picture(4, 4, true, 0x00CCCCCC);
  EXPECT_EQ(picture.getPixel32(0, 0), 0u);
  BitmapData white(4, 4);
  white.fillRect(Rectangle(1, 1, 2, 2), 0x00FFEE00);
  EXPECT_EQ(white.getPixel32(1, 1), 0u);
  EXPECT_EQ(white.getPixel32(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(white.getPixel32(3, 3), 0xFFFFFFFFu);
}

// On an opaque picture, both the fill and setPixel32 have their alpha forced to FF while the
// colour is kept.
TEST(BitmapData, OpaquePictureKeepsAlphaFull) {
  BitmapData picture(2, 2, false, 0x00123456);
  EXPECT_EQ(picture.getPixel32(0, 0), 0xFF123456u);
  picture.setPixel32(1, 1, 0x10FFFFFF);
  EXPECT_EQ(picture.getPixel32(1, 1), 0xFFFFFFFFu);
}

// A half-transparent colour must read back exactly, with no rounding of its channels.
TEST(BitmapData, SemiTransparentPixelsReadBackUnpremultiplied) {
  BitmapData picture(1, 1, true, 0);
  picture.setPixel32(0, 0, 0x80FF4020);
  EXPECT_EQ(picture.getPixel32(0, 0), 0x80FF4020u);
}

// The 2 x 2 source lands on (1, 1) to (2, 2). Without merge, its transparent pixels overwrite the
// target's blue along with the alpha, and pixels outside the copy keep the blue.
TEST(BitmapData, CopyPixelsWithoutMergeReplacesAlphaIncluded) {
  BitmapData target(4, 4, true, 0xFF0000FF);
  BitmapData source(2, 2, true, 0x00000000);
  source.setPixel32(0, 0, 0xFFFF0000);
  target.copyPixels(source, source.rect(), Point(1, 1));
  EXPECT_EQ(target.getPixel32(1, 1), 0xFFFF0000u);
  EXPECT_EQ(target.getPixel32(2, 2), 0u);  // the hole of the source replaced the blue
  EXPECT_EQ(target.getPixel32(0, 0), 0xFF0000FFu);
  EXPECT_EQ(target.getPixel32(3, 3), 0xFF0000FFu);
}

// With merge and the source as its own alpha source, transparent source pixels leave the target
// showing.
TEST(BitmapData, CopyPixelsWithAlphaSourceAndMergeShowsTargetThroughHoles) {
  BitmapData target(4, 4, true, 0xFF0000FF);
  BitmapData source(2, 2, true, 0x00000000);
  source.setPixel32(0, 0, 0xFFFF0000);
  source.setPixel32(1, 0, 0x80FF0000);
  target.copyPixels(source, source.rect(), Point(0, 0), &source, Point(0, 0), true);
  EXPECT_EQ(target.getPixel32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(target.getPixel32(0, 1), 0xFF0000FFu);  // transparent source: target shows
  // Half red over blue, the alpha taken twice (source alpha, alpha source).
  const uint32_t mixed = target.getPixel32(1, 0);
  // Coverage is 0.5 x 0.5 = 0.25, so red is about 255 x 0.25 = 64, blue keeps about 255 x 0.75 =
  // 191, and the result stays opaque.
  EXPECT_EQ(mixed >> 24, 0xFFu);
  EXPECT_NEAR(double((mixed >> 16) & 0xFF), 64, 2);
  EXPECT_NEAR(double(mixed & 0xFF), 191, 2);
}

TEST(BitmapData, CopyPixelsAlphaPointReadsTheAlphaSourceShifted) {
  // A 3x3 picture, opaque only in its centre. Copied onto itself as alpha
  // source at (1, 1), pixel (0, 0) takes the alpha of pixel (1, 1).
  BitmapData picture(3, 3, true, 0);
  picture.setPixel32(0, 0, 0xFF00FF00);
  picture.setPixel32(1, 1, 0xFFFF0000);
  BitmapData target(3, 3, true, 0xFF0000FF);
  // Alpha point (1, 1) means target pixel (x, y) takes its alpha from picture pixel (x + 1, y +
  // 1).
  target.copyPixels(picture, picture.rect(), Point(0, 0), &picture, Point(1, 1), true);
  EXPECT_EQ(target.getPixel32(0, 0), 0xFF00FF00u);  // green, let through by the centre's alpha
  EXPECT_EQ(target.getPixel32(1, 1), 0xFF0000FFu);  // its alpha comes from (2, 2): transparent
  EXPECT_EQ(target.getPixel32(2, 2), 0xFF0000FFu);  // alpha read outside the picture: none
}

TEST(BitmapData, CopyPixelsCutsToBothPictures) {
  BitmapData target(3, 3, true, 0);
  BitmapData source(5, 5, true, 0xFF112233);
  // The destination point stands for the rectangle's corner (-2, -2), so
  // source pixel (0, 0) lands on (1, 1).
  target.copyPixels(source, Rectangle(-2, -2, 10, 10), Point(-1, -1));
  EXPECT_EQ(target.getPixel32(0, 0), 0u);
  EXPECT_EQ(target.getPixel32(1, 1), 0xFF112233u);
  EXPECT_EQ(target.getPixel32(2, 2), 0xFF112233u);
}

TEST(BitmapData, DrawPictureThroughMatrixAndColourTransform) {
  BitmapData source(2, 2, true, 0xFF808080);
  BitmapData target(8, 8, true, 0);
  Matrix m;
  m.scale(2, 2);
  // Scale 2 and then move by (3, 1), so the 2 x 2 source covers x 3 to 6 and y 1 to 4. (2, 1) and
  // (7, 5) fall just outside.
  m.translate(3, 1);
  target.draw(source, m, ColorTransform(0.5, 1, 2, 1, 10, 0, 0, 0));
  EXPECT_EQ(target.getPixel32(2, 1), 0u);
  // Green stays 128 = 0x80, and red is 64 + 10 = 74 = 0x4A.
  EXPECT_EQ(target.getPixel32(3, 1), 0xFF4A80FFu);  // red 128*0.5+10, blue clamped at 255
  EXPECT_EQ(target.getPixel32(6, 4), 0xFF4A80FFu);
  EXPECT_EQ(target.getPixel32(7, 5), 0u);
}

TEST(BitmapData, DrawDisplayObjectIgnoresItsOwnTransformButNotItsChildren) {
  auto holder = std::make_shared<Sprite>();
  holder->setX(100);
  holder->setAlpha(0.1);
  auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(2, 2, true, 0xFF00FF00));
  bitmap->setX(1);
  bitmap->setColorTransform(ColorTransform(1, 1, 1, 1, 255, 0, 0, 0));
  holder->addChild(bitmap);
  BitmapData target(4, 4, true, 0);
  // The holder's x of 100 and alpha of 0.1 are ignored. The child's x of 1 and its red offset of
  // 255 are applied, so green 0xFF00FF00 turns yellow on x 1 to 2.
  target.draw(*holder);
  EXPECT_EQ(target.getPixel32(0, 0), 0u);
  EXPECT_EQ(target.getPixel32(1, 0), 0xFFFFFF00u);
  EXPECT_EQ(target.getPixel32(2, 1), 0xFFFFFF00u);
}

TEST(BitmapData, DrawLayerOfHalfTransparentPictureOverWhiteBlends) {
  BitmapData target(2, 1, true, 0x00FFFFFF);
  BitmapData picture(1, 1, true, 0x80FF0000);
  // A LAYER draw onto a target whose fill has alpha 0 leaves the half-transparent red unchanged
  // where drawn, and nothing elsewhere.
  target.draw(picture, Matrix(), std::nullopt, BlendMode::LAYER);
  EXPECT_EQ(target.getPixel32(0, 0), 0x80FF0000u);
  EXPECT_EQ(target.getPixel32(1, 0), 0u);
}

TEST(BitmapData, NearestNeighbourUnlessSmoothing) {
  BitmapData source(2, 1, true, 0xFF000000);
  source.setPixel32(1, 0, 0xFFFFFFFF);
  Matrix m;
  m.scale(4, 1);
  BitmapData sharp(8, 1, true, 0);
  // Scale 4 without smoothing: source pixel 0 fills x 0 to 3 and pixel 1 fills x 4 to 7 exactly.
  sharp.draw(source, m);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(sharp.getPixel32(x, 0), x < 4 ? 0xFF000000u : 0xFFFFFFFFu) << x;
  BitmapData smooth(8, 1, true, 0);
  // The sixth argument turns on smoothing, so x 4 blends black and white into a value strictly
  // between 0 and 255.
  smooth.draw(source, m, std::nullopt, BlendMode::NORMAL, std::nullopt, true);
  const uint32_t middle = smooth.getPixel32(4, 0) & 0xFF;
  EXPECT_GT(middle, 0u);
  EXPECT_LT(middle, 255u);
}

TEST(BitmapData, DrawHonoursClipRectangle) {
  BitmapData source(4, 4, true, 0xFFFF0000);
  BitmapData target(4, 4, true, 0);
  // The clip rectangle is in target coordinates: only (1, 1) to (2, 2) receive the red.
  target.draw(source, std::nullopt, std::nullopt, BlendMode::NORMAL, Rectangle(1, 1, 2, 2));
  EXPECT_EQ(target.getPixel32(0, 0), 0u);
  EXPECT_EQ(target.getPixel32(1, 1), 0xFFFF0000u);
  EXPECT_EQ(target.getPixel32(3, 3), 0u);
}

TEST(BitmapData, CloneIsIndependent) {
  BitmapData picture(2, 2, true, 0xFF010203);
  // Changing the original afterwards must leave the copy's pixels and size as they were.
  auto copy = picture.clone();
  picture.setPixel32(0, 0, 0);
  EXPECT_EQ(copy->getPixel32(0, 0), 0xFF010203u);
  EXPECT_EQ(copy->rect(), picture.rect());
}

TEST(BitmapData, PngEncodingDecodesToTheSamePixels) {
  // Opaque, half-transparent and fully transparent pixels must all survive the PNG round trip
  // exactly.
  BitmapData picture(3, 2, true, 0);
  picture.setPixel32(0, 0, 0xFFFF0000);
  picture.setPixel32(1, 0, 0x8000FF00);
  picture.setPixel32(2, 1, 0xFF0000FF);
  const Bytes png = picture.encodePng();
  auto decoded = BitmapData::fromBytes(png);
  ASSERT_EQ(decoded->width(), 3);
  ASSERT_EQ(decoded->height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(decoded->getPixel32(x, y), picture.getPixel32(x, y)) << x << "," << y;
}

TEST(BitmapData, SizesOutOfRangeGiveEmptyPicture) {
  // Each size gives a 0 x 0 picture rather than a failure: a negative side, a zero side, one past
  // maxSide, and 16384 x 16384 (268435456 pixels).
  for (auto [w, h] : {std::pair{-1, 5}, {5, 0}, {BitmapData::maxSide + 1, 1}, {16384, 16384}}) {
    BitmapData picture(w, h);
    EXPECT_EQ(picture.width(), 0);
    EXPECT_EQ(picture.height(), 0);
  }
}

namespace {
Bytes pngOf(int width, int height) {
  BitmapData picture(width, height, true, 0xFF336699);
  return picture.encodePng();
}
// Writes a big-endian 32-bit value.
void put32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}
}  // namespace

TEST(BitmapData, BadBytesGiveZeroByZero) {
  const Bytes good = pngOf(16, 16);
  Bytes truncated(good.begin(), good.begin() + good.size() / 2);
  Bytes huge = good;
  // Both sides become 100000 while the stored CRC is left as it was.
  put32(huge, 16, 100000);  // width in the header (the CRC no longer fits either)
  put32(huge, 20, 100000);
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"png signature only", Bytes(good.begin(), good.begin() + 8)},
      {"truncated png", truncated},
      {"huge png", huge},
      {"jpeg marker only", Bytes{0xFF, 0xD8, 0xFF}},
      {"truncated jpeg", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0}},
  };
  for (const auto& [name, bytes] : cases) {
    // fromBytes returns a picture for every case, which is dereferenced without a check, and each
    // one is 0 x 0.
    auto picture = BitmapData::fromBytes(bytes);
    EXPECT_EQ(picture->width(), 0) << name;
    EXPECT_EQ(picture->height(), 0) << name;
  }
  // The untouched bytes decode to full size, so the failures come from the corruptions alone.
  EXPECT_EQ(BitmapData::fromBytes(good)->width(), 16);
}

namespace {
// A small JPEG: grey left half, white right half.
Bytes jpegOf(int width, int height) {
  testpictures::JpegPicture picture;
  picture.width = width;
  picture.height = height;
  picture.components = 3;
  // RGB input stored as YCbCr, three components, with each sample chosen by x alone.
  picture.input = JCS_RGB;
  picture.stored = JCS_YCbCr;
  picture.samples = [width](int x, int) {
    const int v = x < width / 2 ? 128 : 255;
    return std::vector<int>{v, v, v};
  };
  return testpictures::writeJpeg(picture);
}
}  // namespace

TEST(BitmapData, JpegDecodesByContentAndTruncatedJpegGivesNothing) {
  const Bytes jpeg = jpegOf(32, 16);
  auto picture = BitmapData::fromBytes(jpeg);
  ASSERT_EQ(picture->width(), 32);
  ASSERT_EQ(picture->height(), 16);
  // JPEG is lossy, so the grey at x 4 and the white at x 28 are allowed 3 levels of error. The
  // decoded picture is opaque.
  EXPECT_NEAR(double(picture->getPixel32(4, 8) & 0xFF), 128, 3);
  EXPECT_EQ(picture->getPixel32(4, 8) >> 24, 0xFFu);
  EXPECT_NEAR(double(picture->getPixel32(28, 8) & 0xFF), 255, 3);
  // Cutting the file to two thirds of its length must give a 0 x 0 picture, not a partial one.
  const Bytes truncated(jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3);
  EXPECT_EQ(BitmapData::fromBytes(truncated)->width(), 0);
}
