/*
 * Checks the two clocks: the virtual one starts at 0 or at a given time and moves only forward
 * when told, and the steady one's waitUntil returns only once its time is reached.
 */
#include <gtest/gtest.h>

#include "platform/time/SteadyClock.hpp"
#include "platform/time/VirtualClock.hpp"

TEST(VirtualClock, MovesOnlyForwardAndOnlyWhenTold) {
  platform::VirtualClock clock;
  EXPECT_EQ(clock.now(), 0);
  clock.waitUntil(100);
  EXPECT_EQ(clock.now(), 100);
  clock.waitUntil(50);
  EXPECT_EQ(clock.now(), 100);
  clock.advance(25);
  EXPECT_EQ(clock.now(), 125);
  // A negative step is ignored, just as waitUntil(50) was.
  clock.advance(-10);
  EXPECT_EQ(clock.now(), 125);
  EXPECT_EQ(platform::VirtualClock(500).now(), 500);
}

TEST(SteadyClock, WaitingReachesTheTimeAndNeverGoesBack) {
  platform::SteadyClock clock;
  const double before = clock.now();
  EXPECT_GE(before, 0);
  clock.waitUntil(before + 2);
  EXPECT_GE(clock.now(), before + 2);
  const double later = clock.now();
  clock.waitUntil(0);  // a time already past returns at once
  EXPECT_GE(clock.now(), later);
}
