// A run of the test driver repeats exactly: the falling decoration's random
// source starts from the driver's seed.

#include "PlayFixture.hpp"

namespace {

using e2e::PlayTest;

class ReplayTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    content::WorkingFolder folder(game());
    content::MinimalGame setup;
    setup.pictureSize = 600;  // the white decoration shows on the opening's picture
    content::writeMinimalGame(folder, setup);
  }

  // The frames after passes 80 and 100: the opening, with the decoration
  // falling since the click at pass 70. `seed` empty: the driver's default.
  std::vector<std::string> frames(const std::string& name, const std::string& seed) {
    std::vector<std::string> arguments{"--passes", "100",
                                       "--script", script("70 click 400 300\n"),
                                       "--shot",   "80=" + (dir() / (name + "-80.png")).string(),
                                       "--shot",   "100=" + (dir() / (name + "-100.png")).string()};
    if (!seed.empty()) arguments.insert(arguments.end(), {"--seed", seed});
    const auto result = play(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.traced("MyKazari[start]"));
    return {e2e::readFile(dir() / (name + "-80.png")), e2e::readFile(dir() / (name + "-100.png"))};
  }
};

TEST_F(ReplayTest, TheSameSeedDrawsTheSameFramesAndAnotherSeedOthers) {
  const auto defaultSeed = frames("default", "");
  const auto again = frames("again", "");
  const auto one = frames("one", "1");
  const auto seven = frames("seven", "7");
  const auto sevenAgain = frames("sevenAgain", "7");
  ASSERT_FALSE(defaultSeed[0].empty());
  ASSERT_FALSE(defaultSeed[1].empty());
  // Compared whole; a failure would print megabytes of PNG.
  EXPECT_TRUE(defaultSeed == again) << "the default seed is fixed";
  EXPECT_TRUE(defaultSeed == one) << "the default seed is 1";
  EXPECT_TRUE(seven == sevenAgain);
  EXPECT_TRUE(seven[0] != one[0]);
  EXPECT_TRUE(seven[1] != one[1]);
}

}  // namespace
