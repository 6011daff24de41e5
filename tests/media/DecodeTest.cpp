#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/Sound.hpp"
#include "tests/media/OggVorbisTestFile.hpp"

using platform::Sound;

namespace {

// Root mean square of one side over the frames given.
double level(const platform::SoundSamples& s, int side, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double v = s.interleaved[2 * i + side] / 32768.0;
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(to - from));
}

}  // namespace

struct DecodeCase {
  const char* name;
  int channels;
  long rate;
  unsigned mask;  // which channels carry the tone
  double expectLeft, expectRight;  // level of a 0.5 sine: 0.354
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, KeepsLengthAndLevelsAtTheMixerRate) {
  const DecodeCase& c = GetParam();
  const double seconds = 0.5;
  auto sound = Sound::fromBytes(testsound::encodeOggVorbis(
      testsound::sineTone(seconds, 440, 0.5f, c.channels, c.rate, c.mask), c.channels, c.rate));
  ASSERT_NE(sound, nullptr);
  const auto& samples = *sound->samples();
  // Resampled to 44100: the same duration, to within a few frames of filter delay.
  EXPECT_NEAR(static_cast<double>(samples.frames()), seconds * 44100, 64);
  EXPECT_NEAR(sound->length(), 500, 2);
  const std::size_t mid = samples.frames() / 2;
  EXPECT_NEAR(level(samples, 0, mid / 2, mid), c.expectLeft, 0.03);
  EXPECT_NEAR(level(samples, 1, mid / 2, mid), c.expectRight, 0.03);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DecodeTable,
    ::testing::Values(DecodeCase{"stereo44100", 2, 44100, 3, 0.354, 0.354},
                      DecodeCase{"leftOnly", 2, 44100, 1, 0.354, 0.0},
                      DecodeCase{"rightOnly48000", 2, 48000, 2, 0.0, 0.354},
                      DecodeCase{"mono22050OnBothSides", 1, 22050, 1, 0.354, 0.354},
                      // Vorbis order L C R: the right side is the third channel.
                      DecodeCase{"threeChannelsRight", 3, 44100, 4, 0.0, 0.354}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decode, ExactLengthWithoutResampling) {
  // Vorbis keeps the exact sample count; no rate change means no filter edge.
  auto sound = Sound::fromBytes(testsound::oggTone(0.25, 2, 44100));
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->samples()->frames(), 11025u);
}

TEST(Decode, BytesWithoutSoundDataGiveNoSound) {
  const platform::Bytes good = testsound::oggTone(0.2);
  platform::Bytes headersOnly(good.begin(), good.begin() + 200);
  platform::Bytes flipped = good;
  for (std::size_t i = 0; i < 64; ++i) flipped[i] ^= 0x5A;

  EXPECT_EQ(Sound::fromBytes({}), nullptr);
  EXPECT_EQ(Sound::fromBytes(platform::Bytes(1000, 0)), nullptr);
  EXPECT_EQ(Sound::fromBytes(headersOnly), nullptr);
  EXPECT_EQ(Sound::fromBytes(flipped), nullptr);
  const std::string text = "OggS but not really a sound file";
  EXPECT_EQ(Sound::fromBytes(platform::Bytes(text.begin(), text.end())), nullptr);
}

TEST(Decode, SilenceIsStillSoundData) {
  auto sound = Sound::fromBytes(testsound::encodeOggVorbis(std::vector<float>(2 * 4410, 0.0f), 2, 44100));
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->samples()->frames(), 4410u);
}

TEST(Decode, TruncatedFileKeepsWhatDecodes) {
  const platform::Bytes good = testsound::oggTone(6.0);
  auto cut = Sound::fromBytes(platform::Bytes(good.begin(), good.begin() + good.size() * 3 / 4));
  ASSERT_NE(cut, nullptr);
  EXPECT_GT(cut->length(), 1000);
  EXPECT_LT(cut->length(), 6000);
}

TEST(Decode, AnEmptySoundHoldsNoDataAndPlaysNothing) {
  Sound empty;
  EXPECT_FALSE(empty.hasData());
  EXPECT_EQ(empty.length(), 0);
  EXPECT_EQ(empty.play(), nullptr);
  EXPECT_EQ(empty.play(0, 999), nullptr);
  EXPECT_EQ(empty.toString(), u"[object Sound]");
}
