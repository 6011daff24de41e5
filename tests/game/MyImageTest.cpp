// The event picture layer: its picture effect, the cross-fade and their
// pixels, with picture files in a temporary working folder.
#include "MyImage.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EffectTestSupport.hpp"
#include "platform/core/Error.hpp"
#include "tests/support/TraceLines.hpp"

using effecttest::alphaMultiplierOf;
using effecttest::colourOf;
using platform::BitmapData;
using ::testing::ElementsAre;
using tracelines::IsTrace;

namespace {

// Opaque ARGB fills for the two written pictures.
constexpr uint32_t red = 0xFFFF0000;
constexpr uint32_t blue = 0xFF0000FF;

class MyImageTest : public effecttest::PictureFolderTest {
 protected:
  // Both effects are listened to so that reportsAfter and takeReports can count their finishing
  // reports; the two pictures are 6 by 4, smaller than the 8 by 8 layer.
  void SetUp() override {
    PictureFolderTest::SetUp();
    listenTo(*image_->myEffect);
    listenTo(*image_->myEffect_fadeout);
    redPath_ = writePicture("red.pdat", 6, 4, red);
    bluePath_ = writePicture("blue.pdat", 6, 4, blue);
  }

  // The layer as it is drawn: its children with their colours and visibility.
  uint32_t pixelAt(int x, int y) {
    // A transparent canvas the size of the layer; drawing the layer applies each child's colour
    // transform and visibility, so the pixel is what the screen would show.
    BitmapData canvas(8, 8, true, 0x00000000);
    canvas.draw(*image_);
    return canvas.getPixel32(x, y);
  }

  platform::String redPath_, bluePath_;
  // 8 by 8 is the size of both blank bitmaps the layer starts with.
  std::shared_ptr<MyImage> image_ = std::make_shared<MyImage>(main_.get(), 8, 8);
};

// The top byte of an ARGB value is its alpha.
uint32_t alphaOf(uint32_t argb) { return argb >> 24; }

}  // namespace

TEST_F(MyImageTest, MadeWithTwoTransparentPicturesBackBelowFront) {
  // The fade-out effect is set to 10 steps of 10 ms, finishing once, and works on the front bitmap
  // only.
  ASSERT_EQ(image_->numChildren(), 2);
  EXPECT_EQ(image_->getChildAt(0), image_->myImageBitmap_back);
  EXPECT_EQ(image_->getChildAt(1), image_->myImageBitmap);
  EXPECT_NE(image_->myImageBitmap->bitmapData(), image_->myImageBitmap_back->bitmapData());
  EXPECT_EQ(image_->myImageBitmap->bitmapData()->width(), 8);
  EXPECT_EQ(image_->myImageBitmap->bitmapData()->getPixel32(3, 3), 0u);
  EXPECT_TRUE(image_->visible());
  EXPECT_EQ(image_->myEffect_fadeout->AnimationID, u"myImage_fadeout");
  EXPECT_EQ(image_->myEffect_fadeout->myTimer.repeatCount(), 10);
  EXPECT_EQ(image_->myEffect_fadeout->myTimer.delay(), 10);
  EXPECT_EQ(image_->myEffect_fadeout->repeatType, ANIMATION_REPEAT_TYPE::FIN);
  EXPECT_EQ(image_->myEffect_fadeout->AnimationTarget, image_->myImageBitmap);
}

TEST_F(MyImageTest, EachOperationTracesItsName) {
  // linesOf gathers the trace lines written while the lambda runs; each operation writes exactly
  // one.
  const auto lines = tracelines::linesOf([&] {
    image_->setTrans(100, 10, ANIMATION_REPEAT_TYPE::NONE);
    image_->show(redPath_);
    image_->hide();
    image_->fadeout_start(redPath_, bluePath_);
    image_->fadeout_end();
  });
  const char* file = "Source/MyImage.cpp";
  EXPECT_THAT(lines,
              ElementsAre(IsTrace(file, "[MyImage][setTrans]"), IsTrace(file, "[MyImage][show]red.pdat"),
                          IsTrace(file, "[MyImage][hide]"), IsTrace(file, "[MyImage][fadeout_start]red.pdat>blue.pdat"),
                          IsTrace(file, "[MyImage][fadeout_end]")));
}

TEST_F(MyImageTest, WithTheDefaultSettingsTheFirstPictureFadesOutAndLaterOnesStayUnseen) {
  // What the information file gives when it names no effect: NONE, identity
  // to transparent, 10 ticks of 100 ms.
  image_->setTrans(100, 10, ANIMATION_REPEAT_TYPE::NONE);
  EXPECT_NEAR(alphaMultiplierOf(*image_->myImageBitmap), 1, 1e-9);
  passes(5);
  EXPECT_NEAR(alphaMultiplierOf(*image_->myImageBitmap), 1, 1e-9) << "nothing runs before show";

  image_->show(redPath_);
  EXPECT_TRUE(image_->visible());
  EXPECT_EQ(image_->myImageBitmap->bitmapData()->width(), 6);
  EXPECT_EQ(pixelAt(2, 2), red);
  EXPECT_EQ(alphaOf(pixelAt(7, 7)), 0u) << "the picture brings its own size";
  // 15 passes halve the alpha and 30 reach 0, so here each of the 10 steps takes three passes.
  passes(15);
  EXPECT_NEAR(alphaOf(pixelAt(2, 2)), 127.5, 1.0);
  passes(15);
  EXPECT_EQ(alphaOf(pixelAt(2, 2)), 0u);
  EXPECT_NEAR(alphaMultiplierOf(*image_->myImageBitmap), 0, 1e-9);

  // A later picture, hidden in between or not: one more step each, unseen.
  image_->hide();
  EXPECT_FALSE(image_->visible());
  image_->show(bluePath_);
  // Six passes are time for two steps, yet each later show adds only one, taking the multiplier
  // below zero: -0.1, then -0.2.
  passes(6);
  EXPECT_NEAR(alphaMultiplierOf(*image_->myImageBitmap), -0.1, 1e-9);
  EXPECT_EQ(alphaOf(pixelAt(2, 2)), 0u);
  image_->show(redPath_);
  passes(6);
  EXPECT_NEAR(alphaMultiplierOf(*image_->myImageBitmap), -0.2, 1e-9);
}

TEST_F(MyImageTest, ALoopingEffectRunsOnThroughLaterPictures) {
  image_->setTrans(10, 4, ANIMATION_REPEAT_TYPE::LOOP, ColorVector::identity(), ColorVector::transparent());
  image_->show(redPath_);
  passes(6);  // four steps down, two back up
  // Each of the four steps moves the multiplier by 0.25, so four down and two up give 0.5.
  EXPECT_NEAR(alphaMultiplierOf(*image_->myImageBitmap), 0.5, 1e-9);
  image_->show(bluePath_);
  EXPECT_NEAR(alphaMultiplierOf(*image_->myImageBitmap), 0.5, 1e-9) << "show restarts nothing";
  passes(1);
  EXPECT_NEAR(alphaMultiplierOf(*image_->myImageBitmap), 0.75, 1e-9);
  EXPECT_EQ(image_->myImageBitmap->bitmapData()->getPixel32(1, 1), blue);
}

TEST_F(MyImageTest, AFinishingEffectReportsEveryRun) {
  image_->setTrans(10, 3, ANIMATION_REPEAT_TYPE::FIN);
  image_->show(redPath_);
  // With 3 steps per run, 5 passes hold one finished run, and a second show starts one more.
  EXPECT_EQ(reportsAfter(5, u"myImage"), 1);
  image_->show(redPath_);
  EXPECT_EQ(reportsAfter(5, u"myImage"), 1);
}

TEST_F(MyImageTest, TheCrossFadeShowsTheFirstPictureOpaqueAndFadesItOverTheSecond) {
  image_->setTrans(100, 10, ANIMATION_REPEAT_TYPE::NONE);
  image_->show(redPath_);
  passes(30);  // the picture effect has made the front transparent
  image_->fadeout_start(redPath_, bluePath_);
  EXPECT_TRUE(image_->myImageBitmap_back->visible());
  // fadeout_start sets the front back to opaque red over the blue back and takes the picture
  // effect's listener off its timer.
  EXPECT_NEAR(alphaMultiplierOf(*image_->myImageBitmap), 1, 1e-9);
  EXPECT_EQ(pixelAt(2, 2), red);
  EXPECT_FALSE(image_->myEffect->myTimer.hasEventListener(platform::TimerEvent::TIMER));

  passes(5);
  const uint32_t half = pixelAt(2, 2);
  // Halfway the alpha stays full because the opaque back shows through, while red and blue each
  // sit near half of 255.
  EXPECT_EQ(alphaOf(half), 0xFFu);
  EXPECT_NEAR(double((half >> 16) & 0xFF), 127.5, 2.0);
  EXPECT_NEAR(double(half & 0xFF), 127.5, 2.0);

  passes(5);
  // 10 steps of 10 ms make one step a pass, so the tenth pass ends the fade.
  EXPECT_EQ(takeReports(u"myImage_fadeout"), 1) << "in the tenth pass";
  EXPECT_EQ(pixelAt(2, 2), blue);

  image_->fadeout_end();
  // fadeout_end hands the back bitmap to the front and hides the back; the picture effect restarts
  // and takes three passes for its first 0.1 step.
  EXPECT_EQ(image_->myImageBitmap->bitmapData(), image_->myImageBitmap_back->bitmapData());
  EXPECT_FALSE(image_->myImageBitmap_back->visible());
  EXPECT_NEAR(alphaMultiplierOf(*image_->myImageBitmap), 1, 1e-9) << "the picture effect from its first colour";
  EXPECT_EQ(pixelAt(2, 2), blue);
  passes(3);
  EXPECT_NEAR(alphaMultiplierOf(*image_->myImageBitmap), 0.9, 1e-9);

  // The next show draws into a new bitmap of its own.
  image_->show(redPath_);
  EXPECT_NE(image_->myImageBitmap->bitmapData(), image_->myImageBitmap_back->bitmapData());
}

TEST_F(MyImageTest, ACrossFadeWhileHiddenRunsUnseen) {
  image_->setTrans(100, 10, ANIMATION_REPEAT_TYPE::NONE);
  image_->hide();
  image_->fadeout_start(redPath_, bluePath_);
  EXPECT_FALSE(image_->visible());
  // Hidden or not, the fade runs its ten passes and reports once.
  EXPECT_EQ(reportsAfter(10, u"myImage_fadeout"), 1);
}

TEST_F(MyImageTest, AnUnreadablePictureRaisesBeforeShowChangesAnything) {
  image_->setTrans();
  image_->hide();
  const auto before = image_->myImageBitmap->bitmapData();
  // The read fails before any state changes: bitmap, visibility and timer are as they were.
  EXPECT_THROW(image_->show(u"missing.pdat"), platform::Error);
  EXPECT_EQ(image_->myImageBitmap->bitmapData(), before);
  EXPECT_FALSE(image_->visible());
  EXPECT_FALSE(image_->myEffect->myTimer.running());
}

TEST_F(MyImageTest, BytesThatAreNoPictureShowAnEmptyPicture) {
  std::ofstream("junk.pdat") << "not a picture";
  image_->setTrans(10, 10, ANIMATION_REPEAT_TYPE::NONE);
  image_->hide();
  // Bytes that do not decode give a 0-wide bitmap but no error, and show goes on as usual: the
  // layer turns visible and the effect timer runs.
  image_->show(u"junk.pdat");
  EXPECT_TRUE(image_->visible());
  EXPECT_EQ(image_->myImageBitmap->bitmapData()->width(), 0);
  EXPECT_TRUE(image_->myEffect->myTimer.running());
}
