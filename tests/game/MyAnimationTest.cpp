// The picture sequence player: queues of plain and over-drawn pictures, the
// merges, the jump to the final picture, on a virtual clock with picture
// files in a temporary working folder. Most cases take the effect's reports
// themselves and drive the player as Main does (stop(), then nextStart());
// the good ending runs through the real Main.AnimationStop.
#include "MyAnimation.hpp"

#include <gtest/gtest.h>

#include "EffectTestSupport.hpp"
#include "STAGE_F.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/SimpleButton.hpp"

using effecttest::alphaMultiplierOf;
using platform::BitmapData;
using platform::Rectangle;

namespace {

// Opaque ARGB colours with alpha 0xFF; the merge checks compare pixels against them exactly.
constexpr uint32_t red = 0xFFFF0000;
constexpr uint32_t blue = 0xFF0000FF;

// Two colour steps whose only difference is the alpha multiplier, 0 then 1, so a picture fades
// from invisible to fully shown.
ColorListPtr fadeIn() {
  return std::make_shared<ColorList>(ColorList{{1, 1, 1, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0, 0}});
}

// Builds an 8 by 8 stage on the test's own Main, a player on it whose end reports come to the
// test, and three pictures: a red back, a blue over-drawn one and a plain green one.
class MyAnimationTest : public effecttest::PictureFolderTest {
 protected:
  void SetUp() override {
    PictureFolderTest::SetUp();
    // The stage is made the size of the pictures so a merge covers each pixel; one test makes it
    // smaller to check the cut.
    main_->basic_width = 8;
    main_->basic_height = 8;
    player_ = std::make_shared<MyAnimation>(main_.get());
    listenTo(*player_->myEffect);
    // A: the whole stage red. B: a blue square in the top-left corner, the
    // rest transparent but one half-transparent blue pixel at (6, 1).
    backPath_ = writePicture("a.pdat", 8, 8, red);
    BitmapData over(8, 8, true, 0x00000000);
    over.fillRect(Rectangle(0, 0, 4, 4), blue);
    over.setPixel32(6, 1, 0x800000FF);
    overPath_ = writePicture("b.pdat", over);
    plainPath_ = writePicture("c.pdat", 8, 8, 0xFF00FF00);
  }

  // What the player shows: its children with their colours and visibility.
  uint32_t shownAt(int x, int y) {
    // The canvas starts fully transparent, so only what the player draws shows at the pixel.
    BitmapData canvas(8, 8, true, 0x00000000);
    canvas.draw(*player_);
    return canvas.getPixel32(x, y);
  }

  // A plain picture A, then B drawn over it: each fades in over 3 ticks.
  void queueOpening() {
    player_->init();
    // Delay 10 and repeat count 3; the last argument sets OverDrawF, false for A and true for B.
    player_->add(backPath_, u"opening", 10, 3, ANIMATION_REPEAT_TYPE::FIN, fadeIn(), false);
    player_->add(overPath_, u"opening", 10, 3, ANIMATION_REPEAT_TYPE::FIN, fadeIn(), true);
  }

  std::shared_ptr<MyAnimation> player_;
  platform::String backPath_, overPath_, plainPath_;
};

}  // namespace

// Before init the player holds the back layer below the front, and the front shows a single white
// pixel.
TEST_F(MyAnimationTest, MadeWithTwoOnePixelPicturesBackBelowFront) {
  ASSERT_EQ(player_->numChildren(), 2);
  EXPECT_EQ(player_->getChildAt(0), player_->backImage);
  EXPECT_EQ(player_->getChildAt(1), player_->myImage);
  EXPECT_EQ(player_->myImage->bitmapData()->width(), 1);
  EXPECT_EQ(player_->myImage->bitmapData()->getPixel32(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(player_->myAnimation_C, 0);
  EXPECT_EQ(player_->MY_ID, u"MyAnimation");
}

// Plays A then B step by step, as Main would, and checks the layers at each step.
TEST_F(MyAnimationTest, APlainPictureThenAnOverDrawnOneAreMergedWhenTheSecondEnds) {
  queueOpening();
  player_->clearStart();
  EXPECT_EQ(player_->MY_ID, u"myAnimation(opening)");
  EXPECT_EQ(player_->myAnimation_C, 1);
  EXPECT_FALSE(player_->backImage->visible());
  EXPECT_TRUE(player_->myImage->visible());
  EXPECT_NEAR(alphaMultiplierOf(*player_->myImage), 0, 1e-9) << "fades in from transparent";

  // One report after three passes: the fade of repeat count 3 ends exactly then.
  EXPECT_EQ(reportsAfter(3, u"opening"), 1);
  EXPECT_EQ(shownAt(6, 6), red);
  const auto shownA = player_->myImage->bitmapData();
  EXPECT_TRUE(player_->stop()) << "another picture follows";
  EXPECT_EQ(player_->myImage->bitmapData(), shownA) << "a plain picture is not merged";

  // nextStart puts A's picture on the back layer and restarts the front from transparent, so B
  // fades in over A.
  player_->nextStart();
  EXPECT_TRUE(player_->backImage->visible());
  EXPECT_EQ(player_->backImage->bitmapData(), shownA);
  EXPECT_NEAR(alphaMultiplierOf(*player_->myImage), 0, 1e-9);
  EXPECT_EQ(shownAt(1, 1), red) << "B has not faded in yet";
  EXPECT_EQ(reportsAfter(3, u"opening"), 1);
  EXPECT_EQ(shownAt(1, 1), blue);

  // stop after B, the last picture, merges both into a new 8 by 8 front and hides the back.
  EXPECT_FALSE(player_->stop()) << "B was the last";
  EXPECT_FALSE(player_->backImage->visible());
  const auto& merged = *player_->myImage->bitmapData();
  EXPECT_NE(&merged, shownA.get());
  EXPECT_EQ(merged.width(), 8);
  EXPECT_EQ(merged.getPixel32(1, 1), blue);
  EXPECT_EQ(merged.getPixel32(6, 6), red);
  // The pixel at (6, 1) is blue at alpha 0x80 over red: about half of each, so red near 127 and
  // blue near 128, and the result is opaque.
  const uint32_t mixed = merged.getPixel32(6, 1);
  EXPECT_EQ(mixed >> 24, 0xFFu);
  EXPECT_NEAR(double((mixed >> 16) & 0xFF), 127, 2.0);
  EXPECT_NEAR(double(mixed & 0xFF), 128, 2.0);
  EXPECT_TRUE(alphaMultiplierOf(*player_->myImage) == 1) << "the front keeps the effect's last colour";
}

// stopAll a third of the way into B must jump to the merged picture and cut off the effect for
// good.
TEST_F(MyAnimationTest, StopAllDuringTheOverDrawnPictureShowsTheMergeAndSilencesTheEffect) {
  queueOpening();
  player_->clearStart();
  passes(3);
  player_->stop();
  player_->nextStart();
  passes(1);  // B is a third of the way in
  player_->stopAll();
  EXPECT_FALSE(player_->backImage->visible());
  EXPECT_EQ(player_->myAnimation_C, 2);
  EXPECT_TRUE(player_->myImage->transform().colorTransform().isIdentity());
  const auto& shown = *player_->myImage->bitmapData();
  EXPECT_EQ(shown.getPixel32(1, 1), blue);
  EXPECT_EQ(shown.getPixel32(6, 6), red);
  EXPECT_NEAR(double(shown.getPixel32(6, 1) & 0xFF), 128, 2.0) << "as the merge would give it";
  // Ten more passes bring no report, so the stopped effect never ends again on its own.
  EXPECT_EQ(reportsAfter(10, u"opening"), 0) << "the interrupted effect never reports";
}

// stopAll after B has already been merged lays B over the merged picture once more.
TEST_F(MyAnimationTest, StopAllAfterTheMergeDrawsTheLastPictureOnceMore) {
  queueOpening();
  player_->clearStart();
  passes(3);
  player_->stop();
  player_->nextStart();
  passes(3);
  player_->stop();
  const uint32_t once = player_->myImage->bitmapData()->getPixel32(6, 1);
  player_->stopAll();
  const uint32_t twice = player_->myImage->bitmapData()->getPixel32(6, 1);
  // At alpha 0x80 the second layer takes red from about 127 to about 64 and blue from about 128 to
  // about 191, well past the 30 margin.
  EXPECT_GT(twice & 0xFF, (once & 0xFF) + 30) << "the half-transparent blue is laid on again";
  EXPECT_LT((twice >> 16) & 0xFF, ((once >> 16) & 0xFF) - 30);
}

// A click during A jumps straight to the merged picture; a looping title picture then plays over
// it.
TEST_F(MyAnimationTest, TheTitleFollowsTheJumpAndLoopsWithoutReporting) {
  queueOpening();
  player_->clearStart();
  passes(1);
  player_->stopAll();  // a click during the first opening picture
  const auto merged = player_->myImage->bitmapData();
  EXPECT_EQ(merged->getPixel32(1, 1), blue);
  EXPECT_EQ(merged->getPixel32(6, 6), red);
  // The alpha stays at 1 in both steps; the second step adds 30 to green and 60 to blue, in
  // ColorTransform argument order.
  const auto tint = std::make_shared<ColorList>(ColorList{{1, 1, 1, 1, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 30, 60, 0}});
  player_->add(plainPath_, u"opening", 10, 3, ANIMATION_REPEAT_TYPE::LOOP, tint, true);
  player_->nextStart();
  EXPECT_TRUE(player_->backImage->visible());
  EXPECT_EQ(player_->backImage->bitmapData(), merged);
  // A LOOP picture runs for twenty passes without a single report.
  EXPECT_EQ(reportsAfter(20, u"opening"), 0);
  EXPECT_FALSE(player_->stop()) << "nothing follows the title";
}

// When the last queued picture is plain, stopAll shows that very picture object rather than a
// merge.
TEST_F(MyAnimationTest, StopAllWithAPlainLastPictureShowsThatPictureItself) {
  player_->init();
  player_->add(backPath_, u"goodend", 10, 3, ANIMATION_REPEAT_TYPE::FIN, fadeIn(), false);
  player_->add(plainPath_, u"goodend", 10, 3, ANIMATION_REPEAT_TYPE::FIN, fadeIn(), false);
  player_->clearStart();
  player_->stopAll();
  EXPECT_EQ(player_->myImage->bitmapData(), player_->myAnimationList->back().image);
  EXPECT_EQ(shownAt(3, 3), 0xFF00FF00u);
}

// A 4 by 4 stage with 8 by 8 pictures: the front that stopAll shows is cut to the stage size.
TEST_F(MyAnimationTest, StopAllCutsAFrontLargerThanTheStage) {
  main_->basic_width = 4;
  main_->basic_height = 4;
  player_->init();
  player_->add(backPath_, u"opening", 10, 3, ANIMATION_REPEAT_TYPE::FIN, fadeIn(), false);
  player_->add(overPath_, u"opening", 10, 3, ANIMATION_REPEAT_TYPE::FIN, fadeIn(), true);
  player_->clearStart();
  player_->stopAll();
  EXPECT_EQ(player_->myImage->bitmapData()->width(), 4);
  EXPECT_EQ(player_->myImage->bitmapData()->height(), 4);
}

// stop with an empty queue returns false; with a queued but unstarted over-drawn picture it
// returns true and leaves the front picture untouched.
TEST_F(MyAnimationTest, StopBeforeAnyPictureMergesNothing) {
  player_->init();
  EXPECT_FALSE(player_->stop());
  player_->add(overPath_, u"opening", 10, 3, ANIMATION_REPEAT_TYPE::FIN, fadeIn(), true);
  const auto before = player_->myImage->bitmapData();
  EXPECT_TRUE(player_->stop());
  EXPECT_EQ(player_->myImage->bitmapData(), before);
}

// Left out, the delay and repeat count both default to 10 and the over-draw flag to false; a null
// colour list stays null in the frame.
TEST_F(MyAnimationTest, AddFillsItsDefaultsAndANullListTakesTheEffectsOwnColours) {
  player_->init();
  player_->add(backPath_, u"plain", std::nullopt, std::nullopt, ANIMATION_REPEAT_TYPE::FIN, nullptr);
  const AnimationFrame& frame = player_->myAnimationList->at(0);
  EXPECT_EQ(frame.image_path, backPath_);
  EXPECT_EQ(frame.delay, 10);
  EXPECT_EQ(frame.repeatCount, 10);
  EXPECT_FALSE(frame.OverDrawF);
  EXPECT_EQ(frame.colorList, nullptr);
  player_->clearStart();
  EXPECT_NEAR(alphaMultiplierOf(*player_->myImage), 1, 1e-9) << "identity first";
  // Nine passes bring no report and the tenth brings one: the default repeat count of 10.
  EXPECT_EQ(reportsAfter(9, u"plain"), 0);
  EXPECT_EQ(reportsAfter(1, u"plain"), 1);
  EXPECT_NEAR(alphaMultiplierOf(*player_->myImage), 0, 1e-9) << "then transparent";
}

TEST_F(MyAnimationTest, AMissingPictureRaisesAndQueuesNothing) {
  queueOpening();
  // The missing file throws before anything is queued, so the two opening pictures are all the
  // queue still holds.
  EXPECT_THROW(player_->add(u"missing.pdat", u"opening", 10, 3, ANIMATION_REPEAT_TYPE::FIN, fadeIn()), platform::Error);
  EXPECT_EQ(player_->myAnimationList->size(), 2u);
}

TEST_F(MyAnimationTest, InitEmptiesTheQueueHidesTheFrontAndLeavesTheBack) {
  queueOpening();
  player_->clearStart();
  passes(3);
  player_->stop();
  player_->nextStart();  // the back is shown under B
  // init empties the queue, resets the counter and hides the front, but the back stays shown until
  // a plain picture starts.
  player_->init();
  EXPECT_TRUE(player_->myAnimationList->empty());
  EXPECT_EQ(player_->myAnimation_C, 0);
  EXPECT_FALSE(player_->myImage->visible());
  EXPECT_TRUE(player_->backImage->visible());
  player_->add(plainPath_, u"goodend", 10, 3, ANIMATION_REPEAT_TYPE::FIN, fadeIn());
  player_->clearStart();
  EXPECT_FALSE(player_->backImage->visible()) << "a plain picture hides the back";
}

// With nothing queued, clearStart, nextStart and stopAll all leave the counter at 0 and the front
// hidden.
TEST_F(MyAnimationTest, StartingWithNoPictureWaitingDoesNothing) {
  player_->init();
  player_->clearStart();
  player_->nextStart();
  EXPECT_EQ(player_->myAnimation_C, 0);
  EXPECT_FALSE(player_->myImage->visible());
  player_->stopAll();  // before any picture started: nothing to jump to
  EXPECT_EQ(player_->myAnimation_C, 0);
}

TEST_F(MyAnimationTest, TheGoodEndingPlaysThroughMainToTheEndScene) {
  // The real Main.AnimationStop drives the player: a Main built for the test
  // holds this player and a button of its own, and nothing else of the game.
  main_->myAnimation = player_;
  main_->StageButton = std::make_shared<platform::SimpleButton>();
  main_->StageButton->setVisible(false);
  main_->stageF = STAGE_F::ENDING;
  // The test's listener from SetUp is cleared so that the end reports are no longer taken by this
  // test.
  player_->myEffect->reportAnimationStop = nullptr;
  player_->init();
  player_->add(backPath_, u"goodend", 10, 3, ANIMATION_REPEAT_TYPE::FIN, fadeIn(), false);
  player_->add(overPath_, u"goodend", 10, 3, ANIMATION_REPEAT_TYPE::FIN, fadeIn(), true);
  player_->clearStart();
  passes(3);
  // After the first fade, Main has started the second picture, and the scene is still ENDING.
  EXPECT_EQ(player_->myAnimation_C, 2) << "Main started the second picture";
  EXPECT_TRUE(player_->backImage->visible());
  EXPECT_EQ(main_->stageF, STAGE_F::ENDING);
  passes(3);
  EXPECT_FALSE(player_->backImage->visible()) << "merged";
  EXPECT_EQ(player_->myImage->bitmapData()->getPixel32(1, 1), blue);
  EXPECT_EQ(player_->myImage->bitmapData()->getPixel32(6, 6), red);
  // After the second fade the pictures are merged, the scene moves to END and Main shows its
  // button.
  EXPECT_EQ(main_->stageF, STAGE_F::END);
  EXPECT_TRUE(main_->StageButton->visible());
}
