/*
 * Drives the shared Mixer through the OfflineMix fixture. mix(n) renders n interleaved stereo
 * frames, and pass() delivers the completion events that mixing leaves pending. The tests check
 * loop counts, the limit of 32 voices, volume ramps on changes and stops, gain, pan and clipping,
 * and positions. A counting sound holds the value k+1 at frame k, so each output sample shows
 * which frame was heard; a constant sound holds fixed left and right values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/media/OfflineMix.hpp"

using platform::Event;
using platform::Mixer;
using platform::SoundChannel;
using platform::SoundTransform;
using testsound::constantSound;
using testsound::countingSound;

namespace {

// At 44100 frames a second one frame is about 0.0227 ms; this turns frame counts into the
// millisecond positions that channels report.
constexpr double msPerFrame = 1000.0 / 44100;

// Counts the "soundComplete" events of a channel.
struct CompletionCounter {
  int count = 0;
  void onComplete(Event&) { ++count; }
  // Registers a member function with this object's address, so the counter has to live as long as
  // the channel can still deliver to it.
  void listen(const std::shared_ptr<SoundChannel>& channel) {
    channel->addEventListener(Event::SOUND_COMPLETE, this, &CompletionCounter::onComplete);
  }
};

}  // namespace

class Mixing : public testsound::OfflineMix {};

// loops is what play() receives, and plays is how many times the sound is heard; loops 0, 1 and -4
// all give a single play.
struct LoopCase {
  int loops;
  int plays;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << "loops " << c.loops; }

class LoopCounts : public testsound::OfflineMix, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopCounts, PlaysInARowOnOneChannelThenCompletesOnce) {
  const auto [loops, plays] = GetParam();
  const std::size_t length = 100;
  auto channel = countingSound(length)->play(0, loops);
  ASSERT_NE(channel, nullptr);
  CompletionCounter completions;
  completions.listen(channel);

  // Mixed in blocks that straddle the ends of the plays.
  std::vector<std::int16_t> heard;
  // For loops 2 the total is 200 frames, so the loop stops after 199 frames; min keeps the last
  // block from going past that.
  const std::size_t total = plays * length;
  while (heard.size() / 2 < total - 1) {
    auto block = mix(std::min<std::size_t>(37, total - 1 - heard.size() / 2));
    heard.insert(heard.end(), block.begin(), block.end());
    pass();
  }
  EXPECT_EQ(completions.count, 0) << "no completion before the last frame";
  EXPECT_TRUE(channel->playing());
  // These 300 frames hold the last frame of the final play followed by silence.
  auto rest = mix(300);
  heard.insert(heard.end(), rest.begin(), rest.end());
  EXPECT_EQ(completions.count, 0) << "completions come in a pass, not inside the mix";
  // The completion is counted only after the passes, once the frames have been mixed.
  pass();
  pass();
  EXPECT_EQ(completions.count, 1);
  EXPECT_FALSE(channel->playing());
  // After completing, the position is the length of one play, about 2.27 ms for 100 frames, not
  // the length of all the plays.
  EXPECT_NEAR(channel->position(), length * msPerFrame, 1e-9);

  // Frame after frame: the sound from its start, plays times, then silence.
  for (std::size_t i = 0; i < heard.size() / 2; ++i) {
    // Frame i of the output should hold i % length + 1 while inside the plays, and 0 after them.
    const int expected = i < total ? static_cast<int>(i % length) + 1 : 0;
    ASSERT_EQ(heard[2 * i], expected) << "frame " << i;
    ASSERT_EQ(heard[2 * i + 1], expected) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LoopCounts,
                         ::testing::Values(LoopCase{0, 1}, LoopCase{1, 1}, LoopCase{2, 2}, LoopCase{3, 3},
                                           LoopCase{-4, 1}),
                         [](const auto& info) {
                           // A negative count gets the word Minus, because a test name can't hold
                           // a '-'; for example, -4 gives loopsMinus4.
                           return "loops" + std::string(info.param.loops < 0 ? "Minus" : "") +
                                  std::to_string(std::abs(info.param.loops));
                         });

// 2500 frames across plays of 1000 frames is two whole plays plus 500, so the position is 500
// frames, about 11.34 ms.
TEST_F(Mixing, PositionCountsWithinThePlayThatSounds) {
  auto channel = countingSound(1000)->play(0, 3);
  mix(2500);
  EXPECT_NEAR(channel->position(), 500 * msPerFrame, 1e-9);
  EXPECT_TRUE(channel->playing());
}

TEST_F(Mixing, TheThirtyThirdChannelIsRefused) {
  auto music = constantSound(44100, 1, 1);
  std::vector<std::shared_ptr<SoundChannel>> channels;
  for (int i = 0; i < 32; ++i) {
    channels.push_back(music->play(0, 999));
    ASSERT_NE(channels.back(), nullptr) << "channel " << i + 1;
  }
  EXPECT_EQ(Mixer::shared().playingVoices(), 32u);
  EXPECT_EQ(music->play(), nullptr);
  EXPECT_EQ(constantSound(10, 1, 1)->play(), nullptr) << "music and effects share the 32";

  channels.front()->stop();
  auto again = music->play();
  EXPECT_NE(again, nullptr) << "a stopped channel frees its place";
  EXPECT_EQ(music->play(), nullptr);
}

// 31 long voices plus a 10-frame one fill all 32 places. Mixing 20 frames ends the short one, and
// that alone frees its place before any pass.
TEST_F(Mixing, AFinishedChannelFreesItsPlaceBeforeItsCompletionIsDelivered) {
  auto longSound = constantSound(44100, 1, 1);
  for (int i = 0; i < 31; ++i) ASSERT_NE(longSound->play(), nullptr);
  auto shortOne = constantSound(10, 1, 1)->play();
  ASSERT_NE(shortOne, nullptr);
  EXPECT_EQ(longSound->play(), nullptr);
  mix(20);
  EXPECT_NE(longSound->play(), nullptr);
}

struct RampCase {
  const char* name;
  double from, to;
  bool stop;  // a stop instead of a new volume: down to 0
};

void PrintTo(const RampCase& c, std::ostream* os) { *os << c.name; }

class Ramps : public testsound::OfflineMix, public ::testing::WithParamInterface<RampCase> {};

// A new volume or a stop moves the level over at most 5 ms in equal steps,
// never in one jump, and then holds exactly the new level.
TEST_P(Ramps, TheLevelMovesOverFiveMillisecondsThenHoldsTheNewLevelExactly) {
  const RampCase& c = GetParam();
  const int value = 20000;
  // The left side holds +value and the right side -value, so the test checks each side separately.
  auto channel = constantSound(44100, value, -value)->play(0, 0, SoundTransform(c.from, 0));
  const int old = static_cast<int>(std::lround(value * c.from)), level = static_cast<int>(std::lround(value * c.to));
  auto before = mix(100);
  ASSERT_EQ(before[2 * 99], old);
  if (c.stop) {
    channel->stop();
    EXPECT_FALSE(channel->playing()) << "stopped at once for the game";
    EXPECT_EQ(Mixer::shared().playingVoices(), 0u);
  } else {
    channel->setSoundTransform(SoundTransform(c.to, 0));
    EXPECT_EQ(channel->soundTransform().volume, c.to);
  }
  auto after = mix(1000);
  EXPECT_NE(after[0], old) << "the ramp starts with the next frame";
  int largest = std::abs(after[0] - old);
  for (std::size_t i = 1; i < 1000; ++i) largest = std::max(largest, std::abs(after[2 * i] - after[2 * i - 2]));
  // For fullToHalf the range is 10000, so no step may exceed 10000/rampFrames plus 1 for rounding.
  EXPECT_LE(largest, value * std::abs(c.to - c.from) / Mixer::rampFrames + 1) << "equal steps along the ramp";
  // The ramp takes frames 0 to rampFrames-1 and reaches the target on the last of them; for a stop
  // the target is lround(20000*0), which is 0.
  for (std::size_t i = Mixer::rampFrames - 1; i < 1000; ++i) {
    ASSERT_EQ(after[2 * i], level) << "frame " << i << " after the change";
    ASSERT_EQ(after[2 * i + 1], -level) << "frame " << i << " after the change";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Ramps,
    ::testing::Values(RampCase{"fullToHalf", 1.0, 0.5, false}, RampCase{"halfToSilence", 0.5, 0, false},
                      RampCase{"fullToLoud", 1.0, 1.5, false}, RampCase{"loudToFull", 1.5, 1.0, false},
                      RampCase{"stopAtFull", 1.0, 0, true}, RampCase{"stopWhenLoud", 1.5, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The drop to 0 is interrupted 100 frames in. The rise to 1.5 starts from down[99], the level last
// heard, and is bounded by the whole 0..30000 range divided by rampFrames.
TEST_F(Mixing, ANewVolumeWithinARampRampsOnFromTheLevelHeard) {
  auto channel = constantSound(44100, 20000, 20000)->play();
  mix(10);
  channel->setSoundTransform(SoundTransform(0, 0));
  auto down = mix(100);
  channel->setSoundTransform(SoundTransform(1.5, 0));
  auto up = mix(300);
  int largest = std::abs(up[0] - down[2 * 99]);
  for (std::size_t i = 1; i < 300; ++i) largest = std::max(largest, std::abs(up[2 * i] - up[2 * i - 2]));
  EXPECT_LE(largest, 20000 * 1.5 / Mixer::rampFrames + 1);
  EXPECT_EQ(up[2 * (Mixer::rampFrames - 1)], 30000);
}

// Nothing has been mixed for this channel yet, so 10000*0.5 is heard from its first frame, without
// a ramp.
TEST_F(Mixing, AChannelThatHasNotSoundedYetTakesItsVolumeAtOnceAndStopsAtOnce) {
  auto channel = constantSound(44100, 10000, -10000)->play();
  channel->setSoundTransform(SoundTransform(0.5, 0));
  auto out = mix(4);
  EXPECT_EQ(out[0], 5000);
  EXPECT_EQ(out[1], -5000);

  // Stopped before its first frame, this channel adds nothing, so out[0] stays at the first
  // channel's 5000.
  auto unheard = constantSound(44100, 7000, 7000)->play();
  unheard->stop();
  out = mix(4);
  EXPECT_EQ(out[0], 5000) << "the stopped one never sounds";
}

struct GainCase {
  const char* name;
  std::int16_t value;
  double volume;
  double pan;
  int voices;
  int expectLeft, expectRight;
};

void PrintTo(const GainCase& c, std::ostream* os) { *os << c.name; }

class Gains : public testsound::OfflineMix, public ::testing::WithParamInterface<GainCase> {};

// Each case works out as value times volume, with pan cutting the opposite side. 30000*1.5 clips
// to 32767, -45000 clips to -32768, and two voices of 20000 sum to 40000 before clipping. A pan of
// 0.5 halves only the left side.
TEST_P(Gains, AmplifyPanAndClipInsteadOfWrapping) {
  const GainCase& c = GetParam();
  auto sound = constantSound(100, c.value, c.value);
  for (int i = 0; i < c.voices; ++i) ASSERT_NE(sound->play(0, 0, SoundTransform(c.volume, c.pan)), nullptr);
  auto out = mix(100);
  for (std::size_t i = 0; i < 100; ++i) {
    ASSERT_EQ(out[2 * i], c.expectLeft) << i;
    ASSERT_EQ(out[2 * i + 1], c.expectRight) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Gains,
                         ::testing::Values(GainCase{"step5Loud", 30000, 1.5, 0, 1, 32767, 32767},
                                           GainCase{"step5LoudNegative", -30000, 1.5, 0, 1, -32768, -32768},
                                           GainCase{"step5Fits", 20000, 1.5, 0, 1, 30000, 30000},
                                           GainCase{"step1", 10000, 0.3, 0, 1, 3000, 3000},
                                           GainCase{"mute", 10000, 0, 0, 1, 0, 0},
                                           GainCase{"twoVoicesSumThenClip", 20000, 1.0, 0, 2, 32767, 32767},
                                           GainCase{"panLeft", 10000, 1.0, -1, 1, 10000, 0},
                                           GainCase{"panHalfRight", 10000, 1.0, 0.5, 1, 5000, 10000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mixing, StopSilencesForGoodAndSendsNoCompletion) {
  auto channel = countingSound(1000)->play();
  CompletionCounter completions;
  completions.listen(channel);
  mix(50);
  channel->stop();
  EXPECT_FALSE(channel->playing());
  // The position freezes where the stop happened, at 50 frames.
  EXPECT_NEAR(channel->position(), 50 * msPerFrame, 1e-9);
  // The fade-out frames are mixed and thrown away, so the check below sees only the silence after
  // them.
  mix(Mixer::rampFrames);  // fading out
  auto after = mix(2000);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t v) { return v == 0; }));
  pass();
  EXPECT_EQ(completions.count, 0);

  channel->stop();  // again: nothing
  channel->setPosition(0);
  EXPECT_EQ(channel->position(), 0);
  mix(100);
  pass();
  EXPECT_FALSE(channel->playing()) << "setting the position of a stopped channel does not restart it";
  EXPECT_EQ(completions.count, 0);
}

// The 10-frame sound has ended within the 20 frames, but its completion is still pending, and the
// stop before the pass cancels it.
TEST_F(Mixing, StopAfterTheLastFrameButBeforeThePassCancelsTheCompletion) {
  auto channel = countingSound(10)->play();
  CompletionCounter completions;
  completions.listen(channel);
  mix(20);
  channel->stop();
  pass();
  EXPECT_EQ(completions.count, 0);
}

TEST_F(Mixing, StartAndSetPositionMoveWithinThePlay) {
  auto sound = countingSound(30000);
  auto channel = sound->play(100);  // 100 ms = frame 4410
  EXPECT_NEAR(channel->position(), 100, 1e-9);
  // Frame 4410 of a counting sound holds 4411.
  EXPECT_EQ(mix(1)[0], 4411);
  channel->setPosition(500);  // frame 22050
  EXPECT_NEAR(channel->position(), 500, 1e-9);
  auto out = mix(2);
  EXPECT_EQ(out[0], 22051);
  EXPECT_EQ(out[2], 22052);

  // Past the end the play is over; a second play starts from the beginning.
  channel->stop();
  mix(Mixer::rampFrames);
  auto twice = sound->play(0, 2);
  // A position past the end finishes the first play, so the second play starts at frame 0, which
  // holds 1.
  twice->setPosition(1e9);
  out = mix(1);
  EXPECT_EQ(out[0], 1);
}

// A start 60 seconds into a 100-frame sound still returns a channel. It stays silent and completes
// at the next pass.
TEST_F(Mixing, AStartPastTheEndCompletesAtOnce) {
  auto channel = countingSound(100)->play(60'000);
  ASSERT_NE(channel, nullptr);
  CompletionCounter completions;
  completions.listen(channel);
  auto out = mix(10);
  EXPECT_EQ(out[0], 0);
  pass();
  EXPECT_EQ(completions.count, 1);
}

// The only shared_ptr to the channel goes out of scope here, yet the mixer plays all 100 frames
// and fires the listener once.
TEST_F(Mixing, AChannelTheGameLetsGoOfPlaysToItsEndAndTellsItsListeners) {
  int heard = 0;
  {
    auto channel = countingSound(100)->play();
    channel->addEventListener(Event::SOUND_COMPLETE, [&heard](Event& e) {
      ++heard;
      EXPECT_EQ(e.type, u"soundComplete");
    });
  }
  auto out = mix(150);
  EXPECT_EQ(out[2 * 99], 100);
  pass();
  EXPECT_EQ(heard, 1);
}

// The second play starts 50 frames into the first, so the two overlap for 50 frames at 1000 each,
// and after that only the second is heard.
TEST_F(Mixing, EffectsOverlap) {
  auto effect = constantSound(100, 1000, 1000);
  auto first = effect->play();
  mix(50);
  auto second = effect->play();
  auto out = mix(60);
  EXPECT_EQ(out[0], 2000);
  EXPECT_EQ(out[2 * 49], 2000);
  EXPECT_EQ(out[2 * 50], 1000) << "the first has ended, the second sounds on";
}
