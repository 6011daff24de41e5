// The falling decoration: positions of the copies tick by tick, re-entry at
// the top, the gentle stop, and the stamps in the overlay.
#include "MyKazari.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EffectTestSupport.hpp"
#include "tests/support/TraceLines.hpp"

using effecttest::linesEndingWith;
using platform::BitmapData;
using platform::Point;
using platform::TimerEvent;

namespace {

// A small stage keeps the pixel scans short; the copies' positions are checked against these
// sizes.
constexpr int stageWidth = 40;
constexpr int stageHeight = 30;

class MyKazariTest : public effecttest::PassTest {
 protected:
  // The stage size is set before MyKazari is made, since its copies and overlay are sized from it;
  // seeding after construction fixes only later random draws, not the first places.
  void SetUp() override {
    main_->basic_width = stageWidth;
    main_->basic_height = stageHeight;
    picture_ = std::make_shared<BitmapData>(3, 3, true, 0xFFFF0000);
    kazari_ = std::make_shared<MyKazari>(main_.get(), picture_);
    kazari_->random.seed(7);
  }

  // Overwriting the positions gives each test exact starting places.
  void placeAll(const std::vector<Point>& points) { kazari_->kazari_moveP = points; }
  const BitmapData& overlay() const { return *kazari_->bitmapData(); }
  // True when no pixel of the overlay has any alpha.
  bool overlayEmpty() const {
    for (int y = 0; y < stageHeight; ++y)
      for (int x = 0; x < stageWidth; ++x)
        if (overlay().getPixel32(x, y) >> 24) return false;
    return true;
  }

  std::shared_ptr<BitmapData> picture_;
  std::shared_ptr<MyKazari> kazari_;
};

// Inside the stage, as the out test sees it.
bool inside(const Point& p) { return !(p.y > stageHeight || p.x < 0 || p.x > stageWidth); }

}  // namespace

TEST_F(MyKazariTest, MadeIdleWithFiveCopiesAtWholeRandomPlaces) {
  // Five copies at whole coordinates inside 40 by 30; the timer waits for start.
  ASSERT_EQ(kazari_->kazari_moveP.size(), 5u);
  for (const Point& p : kazari_->kazari_moveP) {
    EXPECT_GE(p.x, 0);
    EXPECT_LT(p.x, stageWidth);
    EXPECT_GE(p.y, 0);
    EXPECT_LT(p.y, stageHeight);
    EXPECT_EQ(p.x, std::floor(p.x));
    EXPECT_EQ(p.y, std::floor(p.y));
  }
  EXPECT_EQ(overlay().width(), stageWidth);
  EXPECT_EQ(overlay().height(), stageHeight);
  EXPECT_FALSE(kazari_->myTimer.running());
  passes(3);
  EXPECT_TRUE(overlayEmpty()) << "nothing is drawn before the first tick";
}

TEST_F(MyKazariTest, EachTickMovesEveryCopyRightAndDownAndStampsIt) {
  const std::vector<Point> start{{2, 2}, {10, 4}, {20, 6}, {30, 8}, {5, 12}};
  placeAll(start);
  kazari_->start();
  // Each pass moves every copy 1 to 2 right and 5 to 7 down, wherever it is.
  for (int pass = 1; pass <= 3; ++pass) {
    const std::vector<Point> before = kazari_->kazari_moveP;
    passes(1);
    for (size_t i = 0; i < start.size(); ++i) {
      const Point& p = kazari_->kazari_moveP[i];
      EXPECT_GE(p.x - before[i].x, 1) << "copy " << i;
      EXPECT_LE(p.x - before[i].x, 2) << "copy " << i;
      EXPECT_GE(p.y - before[i].y, 5) << "copy " << i;
      EXPECT_LE(p.y - before[i].y, 7) << "copy " << i;
    }
  }
  // The first copy's stamp: the alpha is read one pixel right of and below
  // the copied pixel, so the last row and column of the 3 x 3 picture stay clear.
  const Point& p = kazari_->kazari_moveP[0];
  // Positions are cut to whole pixels to find the stamp.
  const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
  EXPECT_EQ(overlay().getPixel32(x, y), 0xFFFF0000u);
  EXPECT_EQ(overlay().getPixel32(x + 1, y + 1), 0xFFFF0000u);
  EXPECT_EQ(overlay().getPixel32(x + 2, y), 0u);
  EXPECT_EQ(overlay().getPixel32(x, y + 2), 0u);
  EXPECT_EQ(overlay().getPixel32(x - 1, y - 1), 0u) << "last tick's stamp is cleared";
}

TEST_F(MyKazariTest, CopiesThatLeaveReenterAtTheTopAndOnesOnTheEdgeStay) {
  // Fallen out at the bottom, drifted past the right edge, left of the left
  // edge; then exactly on the bottom edge and exactly on the right edge.
  placeAll({{10, stageHeight + 1}, {stageWidth + 1, 10}, {-1, 10}, {10, stageHeight}, {stageWidth, 3}});
  kazari_->start();
  passes(1);
  // The three out copies re-enter at -3, the picture's height above the top, and have taken one
  // step, so y lies in 2 to 4 and x in 1 to 41.
  for (int i = 0; i < 3; ++i) {
    const Point& p = kazari_->kazari_moveP[i];
    EXPECT_GE(p.y, -3 + 5) << "copy " << i;
    EXPECT_LE(p.y, -3 + 7) << "copy " << i;
    EXPECT_GE(p.x, 1) << "copy " << i;
    EXPECT_LE(p.x, stageWidth - 1 + 2) << "copy " << i;
  }
  // Copies exactly on an edge are not moved back and simply take their step.
  EXPECT_GE(kazari_->kazari_moveP[3].y, stageHeight + 5) << "the bottom edge is still in";
  EXPECT_GE(kazari_->kazari_moveP[4].x, stageWidth + 1) << "the right edge is still in";
}

TEST_F(MyKazariTest, StopLetsEveryCopyFallOutThenTheTimerStopsWithNothingShown) {
  kazari_->start();
  passes(2);
  // After stop, out copies are left where they are instead of re-entering.
  kazari_->stop();
  EXPECT_TRUE(kazari_->stopF);
  std::vector<std::string> lines;
  int ticks = 0;
  // The 100-tick cap keeps the loop finite if the timer never stops.
  while (kazari_->myTimer.running() && ticks < 100) {
    const int outBefore = static_cast<int>(std::count_if(kazari_->kazari_moveP.begin(), kazari_->kazari_moveP.end(),
                                                         [](const Point& p) { return !inside(p); }));
    const std::vector<Point> before = kazari_->kazari_moveP;
    const auto passLines = passes(1);
    lines.insert(lines.end(), passLines.begin(), passLines.end());
    ++ticks;
    for (size_t i = 0; i < before.size(); ++i) {
      if (!inside(before[i])) {
        EXPECT_EQ(kazari_->kazari_moveP[i], before[i]) << "an out copy is not brought back";
      }
    }
    if (kazari_->myTimer.running()) {
      EXPECT_LT(outBefore, 5) << "the timer stops in the first tick that finds all five out";
    } else {
      EXPECT_EQ(outBefore, 5);
    }
  }
  // Stopping ends the timer, removes its listener, clears the overlay and traces stop_fin once;
  // later passes draw nothing.
  ASSERT_FALSE(kazari_->myTimer.running());
  EXPECT_GE(ticks, 2);
  EXPECT_FALSE(kazari_->myTimer.hasEventListener(TimerEvent::TIMER));
  EXPECT_TRUE(overlayEmpty());
  EXPECT_EQ(linesEndingWith(lines, "MyKazari[stop_fin]"), 1);
  passes(3);
  EXPECT_TRUE(overlayEmpty());
}

TEST_F(MyKazariTest, StartWhileStoppingResumesAtTheSameSpeed) {
  placeAll({{5, stageHeight + 1}, {5, 1}, {10, 1}, {15, 1}, {20, 1}});
  kazari_->start();
  kazari_->stop();
  passes(1);
  // Copy 0 was out while stopping, so the pass left it at (5, 31).
  EXPECT_EQ(kazari_->kazari_moveP[0], Point(5, stageHeight + 1)) << "out and stopping: left out";
  kazari_->start();
  // Calling start twice clears stopF and still moves each copy once a pass, so copy 1 moves at
  // most 7 and copy 0 comes back no lower than -3 + 7.
  kazari_->start();
  EXPECT_FALSE(kazari_->stopF);
  const double y = kazari_->kazari_moveP[1].y;
  passes(1);
  EXPECT_LE(kazari_->kazari_moveP[0].y, 4) << "back in at the top";
  EXPECT_LE(kazari_->kazari_moveP[1].y - y, 7) << "one step a pass, not two";
}

TEST_F(MyKazariTest, StartAfterTheStopBringsEveryCopyBackAtTheTop) {
  placeAll({{5, 1}, {5, 1}, {10, 1}, {15, 1}, {20, 1}});
  kazari_->start();
  kazari_->stop();
  // Twenty passes are enough for all five copies to fall out from y 1 and for the timer to stop;
  // start then brings them all in from the top.
  passes(20);
  ASSERT_FALSE(kazari_->myTimer.running());
  kazari_->start();
  passes(1);
  for (const Point& p : kazari_->kazari_moveP) EXPECT_LE(p.y, 4);
  EXPECT_FALSE(overlayEmpty());
}

TEST_F(MyKazariTest, ATallerPictureMakesReenteringCopiesStartHigher) {
  // A picture 20 tall moves re-entry up to -20, and the stamp at copy 1 shows the new blue.
  kazari_->setImage(std::make_shared<BitmapData>(2, 20, true, 0xFF0000FF));
  placeAll({{5, stageHeight + 1}, {5, 1}, {10, 1}, {15, 1}, {20, 1}});
  kazari_->start();
  passes(1);
  EXPECT_GE(kazari_->kazari_moveP[0].y, -20 + 5);
  EXPECT_LE(kazari_->kazari_moveP[0].y, -20 + 7);
  EXPECT_EQ(
      overlay().getPixel32(static_cast<int>(kazari_->kazari_moveP[1].x), static_cast<int>(kazari_->kazari_moveP[1].y)),
      0xFF0000FFu);
}

TEST_F(MyKazariTest, WithoutAPictureTheCopiesMoveAndNothingIsStamped) {
  // With no picture the copies still move but the overlay stays empty.
  kazari_->setImage(nullptr);
  kazari_->start();
  const std::vector<Point> before = kazari_->kazari_moveP;
  passes(1);
  EXPECT_NE(kazari_->kazari_moveP, before);
  EXPECT_TRUE(overlayEmpty());
}

TEST_F(MyKazariTest, StartAndStopTrace) {
  // start and stop each write one trace line from the MyKazari source.
  const auto lines = tracelines::linesOf([&] {
    kazari_->start();
    kazari_->stop();
  });
  using tracelines::IsTrace;
  EXPECT_THAT(lines, ::testing::ElementsAre(IsTrace("Source/MyKazari.cpp", "MyKazari[start]"),
                                            IsTrace("Source/MyKazari.cpp", "MyKazari[stop]")));
}
