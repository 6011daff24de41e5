// Sounds that play while they are still being decoded: the offline mix waits
// for the decoder, so it hears every frame in order whatever the decoder's
// pace; the device's mix never waits, and a voice whose frames are not there
// yet holds its place instead of skipping them.

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "tests/media/OfflineMix.hpp"
#include "tests/media/OggVorbisTestFile.hpp"

using platform::Event;
using platform::Mixer;
using platform::Sound;
using platform::SoundSamples;

namespace {

// Frames first..first+count-1 of a counting sound: frame i holds i + 1.
std::vector<std::int16_t> counting(std::size_t first, std::size_t count) {
  std::vector<std::int16_t> frames(count * 2);
  for (std::size_t i = 0; i < count; ++i) frames[2 * i] = frames[2 * i + 1] = static_cast<std::int16_t>(first + i + 1);
  return frames;
}

}  // namespace

class Streaming : public testsound::OfflineMix {};

// Three seconds at 32000 Hz: several of the decoder's blocks, resampled.
TEST_F(Streaming, ADecodedTrackMixesAsItsWholeFramesLoopAfterLoop) {
  std::vector<float> tune(3 * 32000 * 2);
  for (std::size_t i = 0; i < tune.size() / 2; ++i) {
    const double t = i / 32000.0;
    tune[2 * i] = static_cast<float>(0.4 * std::sin(2 * M_PI * (300 + 100 * t) * t));
    tune[2 * i + 1] = static_cast<float>(0.3 * std::sin(2 * M_PI * 500 * t));
  }
  auto sound = Sound::fromBytes(testsound::encodeOggVorbis(tune, 2, 32000));
  ASSERT_NE(sound, nullptr);
  auto channel = sound->play(0, 2);
  ASSERT_NE(channel, nullptr);
  int completions = 0;
  channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++completions; });

  // Pass by pass, as the game's offline outputs mix.
  std::vector<std::int16_t> heard;
  for (int passes = 0; passes < 200; ++passes) {
    const auto block = mix(1470);
    heard.insert(heard.end(), block.begin(), block.end());
    pass();
  }
  const std::vector<std::int16_t> whole = sound->samples()->interleaved();
  ASSERT_EQ(whole.size(), 2u * 132300);
  for (std::size_t i = 0; i < heard.size(); ++i) {
    const std::int16_t expected = i < 2 * whole.size() ? whole[i % whole.size()] : 0;
    ASSERT_EQ(heard[i], expected) << "sample " << i;
  }
  EXPECT_EQ(completions, 1);
}

TEST_F(Streaming, TheDevicesMixHoldsAVoiceWhoseFramesAreNotDecodedYet) {
  auto samples = std::make_shared<SoundSamples>(std::size_t{10000});
  samples->append(counting(0, 100).data(), 100);
  auto channel = std::make_shared<Sound>(samples)->play();
  ASSERT_NE(channel, nullptr);

  std::vector<std::int16_t> out(300 * 2);
  Mixer::shared().mixWithoutWaiting(out.data(), 300);
  EXPECT_EQ(out[2 * 99], 100);
  EXPECT_EQ(out[2 * 100], 0) << "not decoded yet: silence, never a wait";
  EXPECT_TRUE(channel->playing());

  samples->append(counting(100, 50).data(), 50);
  samples->finish();
  Mixer::shared().mixWithoutWaiting(out.data(), 300);
  EXPECT_EQ(out[0], 101) << "goes on from the frame it held";
  EXPECT_EQ(out[2 * 49], 150);
  EXPECT_EQ(out[2 * 50], 0);
  EXPECT_FALSE(channel->playing());
}

TEST_F(Streaming, TheOfflineMixWaitsForTheDecoder) {
  auto samples = std::make_shared<SoundSamples>(std::size_t{10000});
  samples->append(counting(0, 10).data(), 10);
  auto channel = std::make_shared<Sound>(samples)->play();
  ASSERT_NE(channel, nullptr);
  std::thread decoder([&] {
    for (std::size_t at = 10; at < 5010; at += 100) samples->append(counting(at, 100).data(), 100);
    samples->finish();
  });
  const auto out = mix(6000);
  decoder.join();
  for (std::size_t i = 0; i < 6000; ++i) ASSERT_EQ(out[2 * i], i < 5010 ? static_cast<int>(i) + 1 : 0) << i;
  EXPECT_FALSE(channel->playing()) << "the play ended with the last frame decoded";
}
