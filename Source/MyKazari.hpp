#pragma once
// The falling decoration: kazari_max copies of one picture (the picture set's
// "rain") fall down the stage, drifting a little to the right, and come back
// in at the top when they leave it. Every tick clears one transparent overlay
// of the stage's size and stamps all copies into it; the class shows that
// overlay itself.
//
// stop() is gentle: copies that leave are no longer brought back, and the
// timer stops by itself in the first tick that finds all of them out (that
// tick has cleared the overlay, so nothing stays on the screen).

#include <memory>
#include <random>
#include <vector>

#include "platform/core/RandomSeed.hpp"
#include "platform/core/String.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/events/TimerEvent.hpp"
#include "platform/geom/Point.hpp"
#include "platform/time/Timer.hpp"

class Main;

class MyKazari : public platform::Bitmap {
 public:
  // Places the copies at random on the stage; nothing is drawn until the
  // first tick.
  MyKazari(Main* main, std::shared_ptr<platform::BitmapData> picture);

  // The next tick stamps the new picture (none: the copies still move but
  // nothing is stamped).
  void setImage(std::shared_ptr<platform::BitmapData> picture);
  // Starts or resumes the fall; neither the timer nor its listener is doubled.
  void start();
  // Lets the copies fall out; the timer keeps running until the last has left.
  void stop();
  void stop_fin();
  void updateAnimation(platform::TimerEvent& event);

  // The random source; the test driver fixes its seed, tests may give it
  // a seed of their own.
  std::mt19937 random{platform::randomSeed()};

  Main* myMain;
  std::shared_ptr<platform::BitmapData> kazari_moto;
  int kazari_max = 5;
  // The top-left corner of each copy in the overlay.
  std::vector<platform::Point> kazari_moveP;
  int xp = 1;  // base step to the right per tick
  int yp = 5;  // base step down per tick
  platform::Timer myTimer{10, 0};
  platform::String MY_ID = u"MyKazari";
  // Copies that leave the stage are no longer brought back.
  bool stopF = false;

 private:
  // A whole number in [0, bound); 0 for an empty range.
  int randomBelow(int bound);
};
