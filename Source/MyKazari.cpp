/*
 * Animates kazari_max copies of one picture drifting over a transparent overlay the size of the
 * stage. Each timer tick clears the overlay and moves every point by xp plus a random 0 or 1 and
 * by yp plus a random 0 to 2. Points that have left the stage move back above the top edge at a
 * random x, and the picture is copied at each point. stop only sets a flag: ticks go on until
 * every copy has left, and then stop_fin removes the timer and its listener.
 */
#include "MyKazari.hpp"

#include "Main.hpp"
#include "platform/core/Trace.hpp"

using platform::BitmapData;

MyKazari::MyKazari(Main* main, std::shared_ptr<BitmapData> picture)
    : platform::Bitmap(nullptr, platform::PixelSnapping::AUTO, false), myMain(main) {
  const int width = static_cast<int>(myMain->basic_width);
  const int height = static_cast<int>(myMain->basic_height);
  kazari_moveP.clear();
  for (int i = 0; i < kazari_max; ++i) {
    const int x = randomBelow(width);  // x first, then y
    const int y = randomBelow(height);
    kazari_moveP.emplace_back(x, y);
  }
  setBitmapData(std::make_shared<BitmapData>(width, height, true, 0x00000000));
  kazari_moto = std::move(picture);
}

int MyKazari::randomBelow(int bound) {
  // A zero or negative bound gives 0, since a range from 0 to bound - 1 would be empty; a stage
  // width of 0 puts every x at 0.
  if (bound <= 0) return 0;
  return std::uniform_int_distribution<int>(0, bound - 1)(random);
}

void MyKazari::setImage(std::shared_ptr<BitmapData> picture) { kazari_moto = std::move(picture); }

void MyKazari::start() {
  platform::trace(MY_ID + u"[start]");
  myTimer.start();
  myTimer.addEventListener(platform::TimerEvent::TIMER, this, &MyKazari::updateAnimation);
  stopF = false;
}

void MyKazari::stop() {
  platform::trace(MY_ID + u"[stop]");
  stopF = true;
}

void MyKazari::stop_fin() {
  platform::trace(MY_ID + u"[stop_fin]");
  myTimer.stop();
  myTimer.removeEventListener(platform::TimerEvent::TIMER, this, &MyKazari::updateAnimation);
}

void MyKazari::updateAnimation(platform::TimerEvent&) {
  BitmapData& overlay = *bitmapData();
  overlay.fillRect(overlay.rect(), 0x00000000);
  const double width = myMain->basic_width;
  const double height = myMain->basic_height;
  const int count = kazari_max;
  int gone = 0;
  for (int i = 0; i < count && i < static_cast<int>(kazari_moveP.size()); ++i) {
    platform::Point& p = kazari_moveP[i];
    // Strict tests: a copy exactly on the bottom or right edge is still in.
    const bool out = p.y > height || p.x < 0 || p.x > width;
    // While stopping, a copy that has left is not brought back, so gone grows with each copy that
    // leaves.
    if (out && stopF) {
      ++gone;
      continue;
    }
    if (out) {
      // For a picture 32 pixels high the copy restarts at y = -32, entering from above.
      p.y = kazari_moto ? -kazari_moto->height() : 0;  // just above the top edge
      p.x = randomBelow(static_cast<int>(width));
    }
    p.x += xp + randomBelow(2);
    p.y += yp + randomBelow(3);
    // The alpha source is read one pixel right of and below the copied pixel.
    if (kazari_moto) {
      overlay.copyPixels(*kazari_moto, kazari_moto->rect(), p, kazari_moto.get(), platform::Point(1, 1), true);
    }
  }
  // All kazari_max copies must be out before the timer stops; the constructor creates exactly that
  // many points.
  if (stopF && gone >= kazari_max) stop_fin();
}
