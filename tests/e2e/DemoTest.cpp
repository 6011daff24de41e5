// The demo game, built by zarvo-content from demo/, played by clicking on:
// from the loading screen through the story to an ending and back to the
// opening, with the sound recorded and a frame of the story drawn.

#include "PlayFixture.hpp"

#include "platform/core/Bytes.hpp"
#include "platform/pixels/BitmapData.hpp"

namespace {

using e2e::PlayTest;

class DemoTest : public PlayTest {};

TEST_F(DemoTest, PlaysFromLoadingToAnEndingAndBackToTheOpening) {
  const auto demo = dir() / "demo";
  ASSERT_EQ(testsystem::runProgram(ZARVO_CONTENT, {std::string(ZARVO_SOURCE_ROOT) + "demo", demo.string()}, {}, {},
                                   dir() / "content-errors.txt"),
            0)
      << e2e::readFile(dir() / "content-errors.txt");

  std::string lines;
  for (int pass = 60; pass < 4000; pass += 12) lines += std::to_string(pass) + " click 400 300\n";
  const auto wav = dir() / "mix.wav";
  const auto shot = dir() / "story.png";
  const auto result = play(
      {"--passes", "4000", "--script", script(lines), "--wav", wav.string(), "--shot", "200=" + shot.string()}, demo);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  int at = -1;
  for (const char* message : {"[SecneLoading_ok]", "[SecneOpening]", "[SecneOpening_nextTitle]", "[SecneEventStart]",
                              "[SecneEnding]", "[click]END", "[SecenInit]", "[SecneOpening]"}) {
    const int found = result.find(message, at);
    ASSERT_GT(found, at) << message << "\n" << result.out;
    at = found;
  }
  EXPECT_EQ(result.out.find("AnimeError"), std::string::npos);

  // The story frame is drawn in the demo's colours, not left blank.
  const auto picture =
      platform::BitmapData::fromBytes(platform::readFileBytes(shot.string()).value_or(platform::Bytes()));
  ASSERT_EQ(picture->width(), 800);
  ASSERT_EQ(picture->height(), 600);
  int white = 0;
  for (int y = 0; y < 600; y += 20) {
    for (int x = 0; x < 800; x += 20) white += picture->getPixel32(x, y) == 0xFFFFFFFFu;
  }
  EXPECT_LT(white, 40 * 30 / 2);

  // The music played: the mix is not silence.
  const auto mix = platform::readFileBytes(wav.string()).value_or(platform::Bytes());
  ASSERT_GT(mix.size(), 44u + 44100u * 4u);
  int loud = 0;
  for (std::size_t i = 44; i + 1 < mix.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(mix[i] | (mix[i + 1] << 8));
    loud += sample > 1000 || sample < -1000;
  }
  EXPECT_GT(loud, 1000);
}

}  // namespace
