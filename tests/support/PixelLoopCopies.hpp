#pragma once
// Pixel tests that run once with each copy of the pixel loops this processor
// runs, so that every copy is held to the same exact pixels.
//   using MySuite = pixelloops::EveryCopy;
//   TEST_P(MySuite, ...) {...}
//   ZARVO_WITH_EVERY_PIXEL_LOOP_COPY(MySuite);

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pixels/Painting.hpp"

namespace pixelloops {

inline std::vector<const platform::PixelLoops*> copiesThatRunHere() {
  std::vector<const platform::PixelLoops*> copies;
  for (const platform::PixelLoops& copy : platform::builtPixelLoops()) {
    if (copy.runsHere) copies.push_back(&copy);
  }
  return copies;
}

inline std::string copyName(const testing::TestParamInfo<const platform::PixelLoops*>& info) {
  return info.param->name;
}

class EveryCopy : public testing::TestWithParam<const platform::PixelLoops*> {
 protected:
  void SetUp() override { platform::usePixelLoops(*GetParam()); }
  void TearDown() override { platform::usePixelLoops(chosen_); }

 private:
  const platform::PixelLoops& chosen_ = platform::pixelLoops();
};

}  // namespace pixelloops

namespace platform {
// Names the copy in a failing test's message.
inline void PrintTo(const PixelLoops* copy, std::ostream* out) { *out << copy->name; }
}  // namespace platform

#define ZARVO_WITH_EVERY_PIXEL_LOOP_COPY(suite) \
  INSTANTIATE_TEST_SUITE_P(EveryCopy, suite, testing::ValuesIn(pixelloops::copiesThatRunHere()), pixelloops::copyName)
