// A game that asks for more pictures than memory holds ends through the
// error box, with the message naming the picture that could not be made,
// and the exit code of an error; never through a signal.

#include <regex>
#include <string>

#include "PlayFixture.hpp"
#include "tests/support/Sanitizers.hpp"
#include "tests/support/TestSystem.hpp"

namespace {

using e2e::PlayTest;

class PictureMemoryTest : public PlayTest {};

TEST_F(PictureMemoryTest, PicturesBeyondMemoryEndInTheErrorBoxNotInACrash) {
#ifdef ZARVO_UNDER_SANITIZER
  GTEST_SKIP() << "an address-space limit does not work under sanitizers";
#endif
  if (const std::string missing = testsystem::memoryLimitMissing(); !missing.empty()) GTEST_SKIP() << missing;
  // The largest stage and event picture the game takes: the stage button's
  // hit area, the background, the falling decoration and the two event
  // pictures are each 256 MB, more than memory holds.
  const std::string information = R"({"width": 16384, "height": 4096, "image_x": 0, "image_y": 0,
    "image_width": 16384, "image_height": 4096, "text_x": 40, "text_y": 431, "text_width": 720, "text_height": 140})";
  content::MinimalGame setup;
  setup.information = information;
  content::WorkingFolder folder(game());
  content::writeMinimalGame(folder, setup);

  // A 1 GB address space makes the first failure come quickly.
  const int code = testsystem::runProgramWithMemoryLimit(1'000'000ull << 10, ZARVO_PLAY, {"--passes", "60"}, game(),
                                                         dir() / "out.txt", dir() / "err.txt");
  const std::string err = e2e::readFile(dir() / "err.txt");
  ASSERT_LT(code, 1000) << "ended by a signal or not started: " << code << "\n" << err;
  EXPECT_EQ(code, 255) << err;
  EXPECT_TRUE(std::regex_search(err, std::regex("^Cannot make a picture of [0-9]+ x [0-9]+ pixels: out of memory\n$")))
      << err;
}

}  // namespace
