#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/media/Sound.hpp"
#include "tests/media/OfflineMix.hpp"
#include "tests/media/OggVorbisTestFile.hpp"
#include "tests/support/CaseNames.hpp"

using platform::Sound;

namespace {

// Root mean square of one side over the frames given.
double level(const platform::SoundSamples& s, int side, std::size_t from, std::size_t to) {
  const std::vector<std::int16_t> interleaved = s.interleaved();
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double v = interleaved[2 * i + side] / 32768.0;
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(to - from));
}

}  // namespace

struct DecodeCase {
  const char* name;
  int channels;
  long rate;
  unsigned mask;                   // which channels carry the tone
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
  EXPECT_EQ(samples.frames(), 22050u) << "half a second at any rate is half a second at 44100";
  EXPECT_EQ(sound->length(), 500);
  const std::size_t mid = samples.frames() / 2;
  EXPECT_NEAR(level(samples, 0, mid / 2, mid), c.expectLeft, 0.03);
  EXPECT_NEAR(level(samples, 1, mid / 2, mid), c.expectRight, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DecodeTable,
                         ::testing::Values(DecodeCase{"stereo44100", 2, 44100, 3, 0.354, 0.354},
                                           DecodeCase{"leftOnly", 2, 44100, 1, 0.354, 0.0},
                                           DecodeCase{"rightOnly48000", 2, 48000, 2, 0.0, 0.354},
                                           DecodeCase{"mono22050OnBothSides", 1, 22050, 1, 0.354, 0.354},
                                           // Vorbis order L C R: the right side is the third channel.
                                           DecodeCase{"threeChannelsRight", 3, 44100, 4, 0.0, 0.354}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LengthCase {
  long rate;
  std::size_t sourceFrames;
  std::size_t frames;  // sourceFrames * 44100 / rate, rounded
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.sourceFrames << " frames at " << c.rate; }

class DecodedLength : public ::testing::TestWithParam<LengthCase> {};

// Vorbis keeps the exact sample count, and the resampler's last frames (its
// filter's delay) must come out too, so that a looping track joins up.
TEST_P(DecodedLength, IsTheSourceLengthTimesTheRateRatioRounded) {
  const LengthCase& c = GetParam();
  auto sound = Sound::fromBytes(testsound::encodeOggVorbis(
      testsound::sineTone(static_cast<double>(c.sourceFrames) / c.rate, 300, 0.5f, 2, c.rate), 2, c.rate));
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->samples()->frames(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Table, DecodedLength,
                         ::testing::Values(LengthCase{44100, 11025, 11025},  // no resampling
                                           LengthCase{32000, 16000, 22050}, LengthCase{32000, 12345, 17013},
                                           LengthCase{22050, 12345, 24690}, LengthCase{48000, 22050, 20258},
                                           LengthCase{8000, 1001, 5518}, LengthCase{96000, 7, 3}),
                         [](const auto& info) {
                           return "Rate" + casenames::number(info.param.rate) + "Frames" +
                                  casenames::number(static_cast<long long>(info.param.sourceFrames));
                         });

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

class LoopPoint : public testsound::OfflineMix {};

// A tone of whole periods, resampled, then looped: the last frame of a play
// leads into the first of the next as smoothly as the tone moves within a
// play. (The coder's noise makes the tone's own steps differ by a few per
// cent from one period to the next, hence the tenth on top; a loop point
// that lost frames steps by many times the tone's largest step.)
TEST_F(LoopPoint, AResampledTrackJoinsUpWhereItLoops) {
  const long rate = 32000;
  auto sound = Sound::fromBytes(testsound::oggTone(0.5, 2, rate, 0.5f, 400));  // 200 periods
  ASSERT_NE(sound, nullptr);
  const std::size_t length = sound->samples()->frames();
  EXPECT_EQ(length, 22050u);
  ASSERT_NE(sound->play(0, 3), nullptr);
  const auto out = mix(3 * length);
  auto step = [&](std::size_t frame) { return std::abs(out[2 * frame] - out[2 * (frame - 1)]); };
  int within = 0;
  for (std::size_t frame = 1; frame < length; ++frame) within = std::max(within, step(frame));
  EXPECT_GT(within, 500) << "the tone is there";
  EXPECT_LE(step(length), within * 11 / 10) << "the first loop point";
  EXPECT_LE(step(2 * length), within * 11 / 10) << "the second loop point";
}
