/*
 * Tests the effect player against the mixer of the GameSounds fixture, with three tones registered
 * under the asset paths the player asks for. The player keeps only the newest effect's channel,
 * while older effects play on in the mixer. The tests check how volume steps reach that channel
 * and what a missing, empty or channel-less effect leaves behind. They also check how stop_p and
 * play_p resume from a kept position in milliseconds. Time moves only through mix, counted in
 * samples at 44100 a second.
 */
#include "SePlayer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SongPlayer.hpp"
#include "tests/media/GameSoundFixture.hpp"
#include "tests/support/TraceLines.hpp"
#include "tests/support/CaseNames.hpp"

using platform::Mixer;

class SePlayerTest : public testsound::GameSounds {
 protected:
  // The two effects last 0.3 s each and the music 1.0 s, the lengths the mix counts below rely on.
  void SetUp() override {
    GameSounds::SetUp();
    addTone("data/audio/goodse.ogg", 0.3);
    addTone("data/audio/badse.ogg", 0.3, 660);
    addTone("data/audio/music.ogg", 1.0, 330);
  }
};

TEST_F(SePlayerTest, StartsAtStepFourAndTracesNothing) {
  const auto lines = tracelines::messagesOf([] {
    SePlayer player;
    // A new player starts at volume 1.0, and none of its three play calls writes a trace.
    EXPECT_EQ(player._volume, 1.0);
    player.SE(u"data/audio/goodse.ogg");
    player.sys(u"x");
    player.sysTitle(u"x");
  });
  EXPECT_TRUE(lines.empty());
}

TEST_F(SePlayerTest, EffectsOverlapAndOnlyTheNewestIsHeld) {
  SePlayer player;
  player.SE(u"data/audio/goodse.ogg");
  auto first = player._soundChannel;
  auto sound = player._sound;
  // Advances the mixer 1000 samples so the first effect is still sounding when the second starts.
  mix(1000);
  player.SE(u"data/audio/goodse.ogg");
  EXPECT_EQ(player._sound, sound) << "the asset cache gives the same sound";
  ASSERT_NE(player._soundChannel, first);
  EXPECT_EQ(player.getSoundChannel(), player._soundChannel);
  EXPECT_TRUE(first->playing());
  EXPECT_TRUE(player._soundChannel->playing());
  EXPECT_EQ(Mixer::shared().playingVoices(), 2u);
  EXPECT_EQ(player._soundChannel->soundTransform().volume, 1.0);
}

TEST_F(SePlayerTest, AnEffectPlaysOnce) {
  SePlayer player;
  player.SE(u"data/audio/goodse.ogg");
  // 13230 samples at 44100 a second are exactly the tone's 0.3 s, and no voice is left afterwards,
  // so an effect is not looped.
  mix(13230);  // 0.3 s
  EXPECT_EQ(Mixer::shared().playingVoices(), 0u);
}

TEST_F(SePlayerTest, AVolumeChangeReachesTheNewestEffectOnly) {
  SePlayer player;
  player.SE(u"data/audio/goodse.ogg");
  auto older = player._soundChannel;
  player.SE(u"data/audio/badse.ogg");
  // Step 2 gives 0.5 and is applied to the held channel only; the older channel stays at 1.0, and
  // the next effect starts at 0.5.
  player.setVolume(2);
  EXPECT_EQ(player._soundChannel->soundTransform().volume, 0.5);
  EXPECT_EQ(older->soundTransform().volume, 1.0);
  player.SE(u"data/audio/goodse.ogg");
  EXPECT_EQ(player._soundChannel->soundTransform().volume, 0.5) << "the next effect plays at the new volume";
}

struct SeVolumeCase {
  int index;
  double volume;
};

void PrintTo(const SeVolumeCase& c, std::ostream* os) { *os << "index " << c.index; }

class SePlayerVolume : public SePlayerTest, public ::testing::WithParamInterface<SeVolumeCase> {};

TEST_P(SePlayerVolume, LaterEffectsPlayAtTheStep) {
  SePlayer player;
  player.setVolume(GetParam().index);
  EXPECT_EQ(player._volume, GetParam().volume);
  player.SE(u"data/audio/goodse.ogg");
  ASSERT_NE(player._soundChannel, nullptr);
  EXPECT_EQ(player._soundChannel->soundTransform().volume, GetParam().volume);
}

// Steps 6, -1 and 0 all give silence, 3 gives 0.7 and 5 gives 1.5.
INSTANTIATE_TEST_SUITE_P(Table, SePlayerVolume,
                         ::testing::Values(SeVolumeCase{6, 0}, SeVolumeCase{-1, 0}, SeVolumeCase{0, 0},
                                           SeVolumeCase{3, 0.7}, SeVolumeCase{5, 1.5}),
                         [](const auto& info) { return "Step" + casenames::number(info.param.index); });

TEST_F(SePlayerTest, AMissingEffectIsTracedOnEveryRequestAndTheMusicGoesOn) {
  SongPlayer music;
  music.BGM(u"data/audio/music.ogg");
  SePlayer player;
  player.SE(u"data/audio/goodse.ogg");
  auto goodChannel = player._soundChannel;

  for (int request = 0; request < 2; ++request) {
    const auto lines = tracelines::linesOf([&] { player.SE(u"data/audio/nothere.ogg"); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], tracelines::IsTrace("Source/SePlayer.cpp",
                                              "[Assets] ERROR: There is no SOUND asset with an ID of "
                                              "\"data/audio/nothere.ogg\""));
  }
  EXPECT_FALSE(player._sound->hasData());
  EXPECT_EQ(player._soundChannel, nullptr) << "the empty sound gives no channel";
  EXPECT_TRUE(goodChannel->playing()) << "the earlier effect sounds on";
  EXPECT_TRUE(music._soundChannel->playing());
  EXPECT_EQ(Mixer::shared().playingVoices(), 2u);
  EXPECT_GT(mixedLevel(4410), 0.1);
}

TEST_F(SePlayerTest, AFileWithoutSoundDataPlaysNothing) {
  // A file whose bytes hold no sound data leaves _sound null and the held channel unchanged.
  addSound("data/audio/empty.ogg", platform::Bytes{'O', 'g', 'g', 'S'});
  SePlayer player;
  player.SE(u"data/audio/goodse.ogg");
  auto held = player._soundChannel;
  player.SE(u"data/audio/empty.ogg");
  EXPECT_EQ(player._sound, nullptr);
  EXPECT_EQ(player._soundChannel, held) << "play returns before touching the channel";
}

TEST_F(SePlayerTest, WithEveryChannelTakenTheEffectIsSkipped) {
  auto filler = testsound::constantSound(44100, 1, 1);
  // Thirty-two long filler plays, each required to get a channel, take every channel before the
  // effect asks for one.
  for (int i = 0; i < 32; ++i) ASSERT_NE(filler->play(0, 999), nullptr);
  SePlayer player;
  player.SE(u"data/audio/goodse.ogg");
  EXPECT_EQ(player._soundChannel, nullptr);
}

TEST_F(SePlayerTest, StopPKeepsThePositionAndPlayPGoesOnFromItAtTheDefaultVolume) {
  SePlayer player;
  player.setVolume(1);
  player.SE(u"data/audio/goodse.ogg");
  // 4410 samples are 0.1 s, so stop_p keeps the position as 100. After play_p resumes from there,
  // 8820 more samples reach the end of the 0.3 s tone, and no voice is left.
  mix(4410);
  player.stop_p();
  EXPECT_NEAR(player.pos, 100, 1e-9);
  EXPECT_FALSE(player._soundChannel->playing());
  player.play_p();
  ASSERT_NE(player._soundChannel, nullptr);
  EXPECT_NEAR(player._soundChannel->position(), 100, 1e-9);
  EXPECT_EQ(player._soundChannel->soundTransform().volume, 1.0);
  mix(8820);
  EXPECT_EQ(Mixer::shared().playingVoices(), 0u) << "one play from the kept position";
}

TEST_F(SePlayerTest, StopDoesNotResetThePosition) {
  SePlayer player;
  // With no channel yet, stop has nothing to act on.
  player.stop();  // no channel yet: nothing
  player.SE(u"data/audio/goodse.ogg");
  // 441 samples are 10 ms; stop silences the voice but leaves the channel's position at 10.
  mix(441);
  player.stop();
  EXPECT_NEAR(player._soundChannel->position(), 10, 1e-9);
  EXPECT_EQ(Mixer::shared().playingVoices(), 0u);
}
