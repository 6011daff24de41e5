// A small clip drawn to pixels: a shape, a colour transform in twentieths, a
// child masked by clip depth, a bitmap whose alpha comes from a mask picture,
// and static text drawn from a font symbol's glyph outline.

#include <gtest/gtest.h>

#include "platform/assets/AssetDecoders.hpp"
#include "platform/bundle/AnimateLibrary.hpp"
#include "platform/core/Error.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/display/MovieClip.hpp"
#include "tests/bundle/BundleFixture.hpp"

namespace {

using namespace platform;
using zarvo_test::clipBundle;

// Shape 2: a red square of 20 px. Shape 3: a green band 10 px wide, used as
// the mask of depth 3. Bitmap 1: a green 10 x 10 picture whose mask picture
// is opaque red on its left half. Font 5: one glyph, the square of its em.
const char* kPixelClipsDescription = R"({"frameRate": 30, "root": 0, "symbols": [
  {"type": 5, "id": 10, "frames": [{"objects": [
    {"type": 0, "id": 1, "symbol": 2, "depth": 1},
    {"type": 0, "id": 2, "symbol": 3, "depth": 2, "clipDepth": 3, "matrix": [1, 0, 0, 1, 800, 0]},
    {"type": 0, "id": 3, "symbol": 2, "depth": 3, "matrix": [1, 0, 0, 1, 800, 0]},
    {"type": 0, "id": 4, "symbol": 1, "depth": 4, "matrix": [1, 0, 0, 1, 1600, 0]},
    {"type": 0, "id": 5, "symbol": 4, "depth": 5, "matrix": [1, 0, 0, 1, 0, 800]},
    {"type": 0, "id": 6, "symbol": 2, "depth": 6, "matrix": [1, 0, 0, 1, 2400, 0],
     "colorTransform": [10, 10, 10, 20, 0, 0, 0, 0]},
    {"type": 0, "id": 7, "symbol": 2, "depth": 7, "matrix": [1, 0, 0, 1, 2400, 800],
     "colorTransform": [20, 20, 20, 20, 0, 0, 0, 0]}]}]},
  {"type": 0, "id": 1, "className": "Pic", "path": "img/p.png", "alpha": "img/p_a.png"},
  {"type": 4, "id": 2, "commands": [1, 16711680, 1, 8, 0, 0, 7, 400, 0, 7, 400, 400, 7, 0, 400, 5]},
  {"type": 4, "id": 3, "commands": [1, 65280, 1, 8, 0, 0, 7, 200, 0, 7, 200, 400, 7, 0, 400, 5]},
  {"type": 6, "id": 4, "records": [{"fontID": 5, "color": 4278190335, "offset": [0, 200], "fontHeight": 200,
    "glyphs": [0, 0], "advances": [400, 400]}]},
  {"type": 3, "id": 5, "name": "Box", "codes": [9633], "advances": [1024],
   "glyphs": [[8, 0, -1024, 7, 1024, -1024, 7, 1024, 0, 7, 0, 0, 5]]}]})";

Bytes png(int width, int height, const std::function<uint32_t(int x, int y)>& color) {
  BitmapData picture(width, height, true, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.setPixel32(x, y, color(x, y));
  }
  return picture.encodePng();
}

class ClipPixels : public zarvo_test::BundleFixture {
 protected:
  void SetUp() override {
    BundleFixture::SetUp();
    AssetDecoders decoders;
    decoders.image = [](const Bytes& bytes) { return BitmapData::fromBytes(bytes); };
    setAssetDecoders(decoders);
    const Bytes picture = png(10, 10, [](int, int) { return 0xFF00FF00; });
    const Bytes mask = png(10, 10, [](int x, int) { return x < 5 ? 0xFFFF0000 : 0xFF00FFFF; });
    addBundle(
        "lib",
        clipBundle(kPixelClipsDescription,
                   {{.name = "img/p.png", .data = picture}, {.name = "img/p_a.png", .data = mask, .deflated = true}},
                   R"(, {"path": "img/p.png", "type": "IMAGE"}, {"path": "img/p_a.png", "type": "IMAGE"})"));
    const auto result = load("lib");
    ASSERT_FALSE(result.error) << *result.error;
    library_ = result.library;
    const auto clip = Assets::getMovieClip(u"lib:");
    canvas_ = std::make_shared<BitmapData>(160, 60, true, 0);
    canvas_->draw(*clip);
  }
  void TearDown() override {
    setAssetDecoders({});
    BundleFixture::TearDown();
  }

  uint32_t at(int x, int y) const { return canvas_->getPixel32(x, y); }

  std::shared_ptr<AssetLibrary> library_;
  std::shared_ptr<BitmapData> canvas_;
};

TEST_F(ClipPixels, ShapeIsDrawnAtItsPlace) {
  EXPECT_EQ(at(5, 5), 0xFFFF0000u);
  EXPECT_EQ(at(19, 19), 0xFFFF0000u);
  EXPECT_EQ(at(25, 5), 0u);
}

TEST_F(ClipPixels, ClipDepthMasksTheDepthAboveAndTheMaskIsNotDrawn) {
  EXPECT_EQ(at(45, 5), 0xFFFF0000u);  // red: the masked square, not the green mask
  EXPECT_EQ(at(45, 15), 0xFFFF0000u);
  EXPECT_EQ(at(55, 5), 0u);  // the square outside its mask
}

TEST_F(ClipPixels, BitmapTakesItsAlphaFromTheMaskPicturesRedChannel) {
  EXPECT_EQ(at(82, 5), 0xFF00FF00u);
  EXPECT_EQ(at(88, 5), 0u);
  // The merged picture stays cached; the mask picture is dropped.
  EXPECT_EQ(library_->cachedImage(u"img/p_a.png"), nullptr);
  const auto cached = library_->cachedImage(u"img/p.png");
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->getPixel32(8, 5) >> 24, 0u);
}

TEST_F(ClipPixels, BitmapClassNameNamesItsPicture) {
  const auto picture = Assets::getBitmapData(u"lib:Pic");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture, library_->cachedImage(u"img/p.png"));
  EXPECT_EQ(picture->getPixel32(2, 2), 0xFF00FF00u);
  EXPECT_THROW(Assets::getBitmapData(u"lib:NoPic"), Error);
}

TEST_F(ClipPixels, StaticTextFillsItsGlyphOutlinesAlongThePen) {
  // Two 10 px squares on the baseline at y 40 + 10, the second one 20 px on.
  EXPECT_EQ(at(5, 45), 0xFF0000FFu);
  EXPECT_EQ(at(15, 45), 0u);
  EXPECT_EQ(at(25, 45), 0xFF0000FFu);
  EXPECT_EQ(at(5, 35), 0u);
}

TEST_F(ClipPixels, ColorTransformInTwentieths) {
  const uint32_t halved = at(125, 5);
  EXPECT_EQ(halved >> 24, 0xFFu);
  EXPECT_NEAR(double((halved >> 16) & 0xFF), 127.5, 1);
  EXPECT_EQ(halved & 0xFFFF, 0u);
  EXPECT_EQ(at(125, 45), 0xFFFF0000u);  // 20, 20, 20, 20 leaves it unchanged
}

}  // namespace
