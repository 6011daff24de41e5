/*
 * Tests the background-music player against a fixture that registers tone assets and drives a
 * shared mixer. Each test plays tracks by path and captures the trace messages, which record the
 * call chain BGM, stopLoop, soundStop, playSound, playLoop and play in its exact order. It then
 * checks the channel, its soundComplete listener, the spool, the voice count and the mixed output.
 * The player's fields are read directly, so a renamed or re-typed field breaks these tests as well
 * as the traces.
 */
#include "SongPlayer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "tests/media/GameSoundFixture.hpp"
#include "tests/support/TraceLines.hpp"
#include "tests/support/CaseNames.hpp"

using platform::Mixer;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {
// The narrow paths feed the fixture's asset setup and the platform strings feed the player, so
// each pair must name the same file.
const std::string p = "data/audio/p.ogg";
const std::string q = "data/audio/q.ogg";
const platform::String P = u"data/audio/p.ogg";
const platform::String Q = u"data/audio/q.ogg";
}  // namespace

class SongPlayerTest : public testsound::GameSounds {
 protected:
  void SetUp() override {
    GameSounds::SetUp();
    // Test 124 relies on p being a 441 Hz tone, whose period is 100 frames at 44100 Hz, and on q
    // being an 882 Hz tone, both half a second long.
    addTone(p, 0.5);
    addTone(q, 0.5, 882);
  }
};

TEST_F(SongPlayerTest, NewTracesAndStartsAtStepFour) {
  std::unique_ptr<SongPlayer> player;
  // linesOf keeps the whole trace line with its source file for IsTrace, while messagesOf, used
  // elsewhere, keeps only the message text.
  const auto lines = tracelines::linesOf([&] { player = std::make_unique<SongPlayer>(); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], tracelines::IsTrace("Source/SongPlayer.cpp", "|sound|new"));
  EXPECT_EQ(player->_volume, 1.0);
  EXPECT_EQ(player->_soundTransform.volume, 1.0);
  EXPECT_EQ(player->_soundTransform.pan, 0.0);
  EXPECT_EQ(player->soundfile, u"");
  EXPECT_EQ(player->_sound, nullptr);
  EXPECT_EQ(player->_soundChannel, nullptr);
}

TEST_F(SongPlayerTest, FirstTrackLoadsAndLoopsWithTheseTraces) {
  SongPlayer player;
  // The "change" and "read sound" lines appear because the empty soundfile differs from P, so the
  // track is loaded before it loops.
  const auto lines = tracelines::messagesOf([&] { player.BGM(P); });
  EXPECT_THAT(
      lines, ElementsAre("|sound|BGM:data/audio/p.ogg( now file is = )", "|Sound|-------- change ----------",
                         "|sound|stopLoop", "|sound|soundStop", "|sound|playSound : data/audio/p.ogg (prev sound:",
                         "|Sound|read sound [data/audio/p.ogg]", "|sound|playLoop", "|sound|play",
                         "|Sound|sound:[object Sound]", "|Sound|volume okey", "|Sound|okey", "|Sound|sound add Event"));
  ASSERT_NE(player._soundChannel, nullptr);
  EXPECT_TRUE(player._soundChannel->playing());
  EXPECT_TRUE(player._soundChannel->hasEventListener(u"soundComplete"));
  EXPECT_EQ(player.soundfile, P);
  EXPECT_EQ(player.spoolFile, u"");
  // The mixed level over 0.1 s, 4410 frames, proves the tone actually reaches the mix and not only
  // that a channel exists.
  EXPECT_GT(mixedLevel(4410), 0.1);
}

TEST_F(SongPlayerTest, TheSamePathWhilePlayingStartsItOverOnTheOneChannel) {
  SongPlayer player;
  player.BGM(P);
  auto first = player._soundChannel;
  // Moving the position past 0 makes the later position-0 check meaningful for the restart.
  mix(2000);
  const auto lines = tracelines::messagesOf([&] { player.BGM(P); });
  // The same path gives no "change" and no "read sound" line: the loaded sound is reused and only
  // the old channel's listener is removed.
  EXPECT_THAT(
      lines, ElementsAre("|sound|BGM:data/audio/p.ogg( now file is = data/audio/p.ogg)", "|sound|stopLoop",
                         "|sound|soundStop", "|Sound|sound remove Event", "|sound|playLoop", "|sound|play",
                         "|Sound|sound:[object Sound]", "|Sound|volume okey", "|Sound|okey", "|Sound|sound add Event"));
  auto second = player._soundChannel;
  ASSERT_NE(second, first);
  EXPECT_FALSE(first->playing());
  EXPECT_FALSE(first->hasEventListener(u"soundComplete"));
  EXPECT_TRUE(second->hasEventListener(u"soundComplete"));
  // One voice shows the old channel was stopped, not layered under the new one.
  EXPECT_EQ(Mixer::shared().playingVoices(), 1u);
  EXPECT_EQ(second->position(), 0) << "from its beginning";
}

// What the player holds is all the music there is: after a stop or the
// volume step 0, once the level has ramped down, the mix is silence.
struct SilencingCase {
  const char* name;
  std::function<void(SongPlayer&)> silence;
};

void PrintTo(const SilencingCase& c, std::ostream* os) { *os << c.name; }

class SongPlayerSilencing : public SongPlayerTest, public ::testing::WithParamInterface<SilencingCase> {};

// Playing the same path twice first means the silencing must act on the replacement channel, not
// on the first one.
TEST_P(SongPlayerSilencing, TheSamePathTwiceThenSilencedIsSilent) {
  SongPlayer player;
  player.BGM(P);
  mix(2000);
  player.BGM(P);
  mix(2000);
  GetParam().silence(player);
  // Mixing one ramp length first lets the level fall to zero, because the exact-zero check would
  // fail on the fading samples.
  mix(Mixer::rampFrames);
  const auto after = mix(4410);
  for (std::size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], 0) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, SongPlayerSilencing,
                         ::testing::Values(SilencingCase{"volumeStepZero", [](SongPlayer& p) { p.setVolume(0); }},
                                           SilencingCase{"stop", [](SongPlayer& p) { p.stop(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SongPlayerTest, ATrackSwitchFadesTheOldTrackOut) {
  SongPlayer player;
  player.BGM(P);
  // 2025 frames is 20 whole periods of 100 frames plus 25, a quarter period, so the switch happens
  // at the tone's largest value, where a cut would jump furthest.
  const auto before = mix(2025);  // a quarter period on: p is at its peak
  player.BGM(Q);
  const auto after = mix(4410);
  // The old track's level falls along the ramp, the new one starts from its
  // first frame (a tone starting at 0): no sample-to-sample jump beyond the
  // two tones' own steps and the ramp's.
  int largest = std::abs(after[0] - before[before.size() - 2]);
  for (std::size_t i = 1; i < 4410; ++i) largest = std::max(largest, std::abs(after[2 * i] - after[2 * i - 2]));
  // A sine of amplitude A at f Hz changes by at most A·2πf/44100 per sample; with A = 0.4·32768 =
  // 13107.2 and f = 441 + 882, that is about 2471, and the ramp adds A/rampFrames per frame.
  const double tones = 0.4 * 32768 * 2 * M_PI * (441 + 882) / 44100, ramp = 0.4 * 32768 / Mixer::rampFrames;
  EXPECT_LE(largest, tones + ramp + 2);
}

TEST_F(SongPlayerTest, StopThenTheSamePathPlaysAgainFromItsStartWithoutALookup) {
  SongPlayer player;
  player.BGM(P);
  mix(10000);
  player.stop();
  EXPECT_EQ(player._soundChannel->position(), 0) << "stopLoop sets the position to 0";
  EXPECT_EQ(Mixer::shared().playingVoices(), 0u);
  // Keeping the sound pointer lets the test prove the replay reuses it instead of loading the file
  // again.
  auto sound = player._sound;

  const auto lines = tracelines::messagesOf([&] { player.BGM(P); });
  EXPECT_THAT(
      lines, ElementsAre("|sound|BGM:data/audio/p.ogg( now file is = data/audio/p.ogg)", "|sound|stopLoop",
                         "|sound|soundStop", "|Sound|sound remove Event", "|sound|playLoop", "|sound|play",
                         "|Sound|sound:[object Sound]", "|Sound|volume okey", "|Sound|okey", "|Sound|sound add Event"));
  EXPECT_EQ(player._sound, sound);
  EXPECT_EQ(Mixer::shared().playingVoices(), 1u);
  EXPECT_EQ(player._soundChannel->position(), 0);
  mix(441);
  // 441 frames at 44100 Hz is 10 ms, so the position is counted in milliseconds from the restart.
  EXPECT_NEAR(player._soundChannel->position(), 10, 1e-9);
}

TEST_F(SongPlayerTest, ANewTrackStopsTheOldOneAndRemembersItForTheSwitchBack) {
  SongPlayer player;
  player.BGM(P);
  auto pChannel = player._soundChannel;
  player.BGM(Q);
  EXPECT_FALSE(pChannel->playing());
  EXPECT_FALSE(pChannel->hasEventListener(u"soundComplete"));
  // Switching from P to Q moves P into the spool, which is what BGM_prev later switches back to.
  EXPECT_EQ(player.spoolFile, P);
  EXPECT_EQ(player.soundfile, Q);
  EXPECT_EQ(Mixer::shared().playingVoices(), 1u);

  const auto lines = tracelines::messagesOf([&] { player.BGM_prev(); });
  EXPECT_EQ(lines.front(), "|sound|BGM_prev:data/audio/p.ogg ( now File is = data/audio/q.ogg");
  EXPECT_THAT(lines, Contains("|Sound|-------- spool change ----------"));
  EXPECT_THAT(lines, Contains("|Sound|read sound [data/audio/p.ogg]"));
  EXPECT_EQ(player.soundfile, P);
  EXPECT_EQ(player.spoolFile, P) << "the switch back leaves the spool as it was";
  EXPECT_EQ(Mixer::shared().playingVoices(), 1u);

  // Now the spool names the track that plays: nothing more happens.
  const auto again = tracelines::messagesOf([&] { player.BGM_prev(); });
  // Once the spool equals the playing track, BGM_prev writes only its first trace line and changes
  // nothing.
  EXPECT_EQ(again.size(), 1u);
}

TEST_F(SongPlayerTest, SpoolOperations) {
  SongPlayer player;
  player.BGM(P);
  player.spool_set();
  EXPECT_EQ(player.spoolFile, P);
  player.spool_clear();
  EXPECT_EQ(player.spoolFile, u"");
  // An empty spool leaves BGM_prev at its opening trace line, and loadSound_spool then traces
  // nothing at all.
  EXPECT_EQ(tracelines::messagesOf([&] { player.BGM_prev(); }).size(), 1u) << "an empty spool switches nothing";
  EXPECT_TRUE(tracelines::messagesOf([&] { player.loadSound_spool(); }).empty());
}

TEST_F(SongPlayerTest, NoneStopsTheMusicByName) {
  SongPlayer player;
  player.BGM(P);
  player.BGM(Q);
  player.BGM(u"none");
  EXPECT_EQ(player.soundfile, u"none");
  // "none" stops every voice and becomes the soundfile, but the spool still holds P: it is not
  // replaced by Q, the track that was playing.
  EXPECT_EQ(player.spoolFile, P);
  EXPECT_EQ(Mixer::shared().playingVoices(), 0u);
}

// The story's ">bgm:none" asks for the track "data/audio/none.ogg", which
// a game does not have: the music stops all the same, and the game plays on.
TEST_F(SongPlayerTest, ATrackThatIsNotThereStopsTheMusic) {
  SongPlayer player;
  player.BGM(P);
  ASSERT_EQ(Mixer::shared().playingVoices(), 1u);
  player.BGM(u"data/audio/none.ogg");
  EXPECT_EQ(player.soundfile, u"data/audio/none.ogg");
  EXPECT_EQ(Mixer::shared().playingVoices(), 0u);
}

// index is the volume step passed to setVolume, and volume is the factor it must produce.
struct VolumeCase {
  int index;
  double volume;
};

void PrintTo(const VolumeCase& c, std::ostream* os) { *os << "index " << c.index; }

class SongPlayerVolume : public SongPlayerTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SongPlayerVolume, StepsOutsideTheTableGiveSilenceWithoutAnError) {
  SongPlayer player;
  player.BGM(P);
  mix(1000);
  const double full = mixedLevel(4410);
  // No trace line is written for any step, including those outside the table.
  EXPECT_TRUE(tracelines::messagesOf([&] { player.setVolume(GetParam().index); }).empty());
  EXPECT_EQ(player._volume, GetParam().volume);
  EXPECT_EQ(player._soundChannel->soundTransform().volume, GetParam().volume) << "reaches the channel at once";
  mix(Mixer::rampFrames);  // the level moves there over 5 ms
  EXPECT_NEAR(mixedLevel(4410), full * GetParam().volume, 0.01);
}

// Steps 0 to 5 map to 0, 0.3, 0.5, 0.7, 1.0 and 1.5; steps 6, -1 and 1<<30 all fall outside the
// table and give 0.
INSTANTIATE_TEST_SUITE_P(Table, SongPlayerVolume,
                         ::testing::Values(VolumeCase{0, 0}, VolumeCase{1, 0.3}, VolumeCase{2, 0.5}, VolumeCase{3, 0.7},
                                           VolumeCase{4, 1.0}, VolumeCase{5, 1.5}, VolumeCase{6, 0}, VolumeCase{-1, 0},
                                           VolumeCase{1 << 30, 0}),
                         [](const auto& info) { return "Step" + casenames::number(info.param.index); });

// The step is kept in _volume, so it reaches a channel made later even when it was set with no
// channel or after a stop.
TEST_F(SongPlayerTest, AVolumeSetWhileStoppedIsUsedByTheNextPlayback) {
  SongPlayer player;
  player.setVolume(1);  // no channel yet
  player.BGM(P);
  EXPECT_EQ(player._soundChannel->soundTransform().volume, 0.3);
  player.stop();
  player.setVolume(5);
  player.BGM(P);
  EXPECT_EQ(player._soundChannel->soundTransform().volume, 1.5);
}

TEST_F(SongPlayerTest, ATrackEndsAfterNinehundredNinetyNinePlaysAndOneMoreRun) {
  // The short tone is 0.01 s, and 999 plays of it make one run of 999·441 = 440559 frames.
  addTone("data/audio/short.ogg", 0.01);  // 441 frames
  SongPlayer player;
  player.BGM(u"data/audio/short.ogg");
  const std::size_t run = 999 * 441;
  // One frame short of the run end, a pass must still bring no completion traces.
  mix(run - 1);
  EXPECT_TRUE(tracelines::messagesOf([] { pass(); }).empty());
  auto firstRun = player._soundChannel;

  mix(1);
  const auto lines = tracelines::messagesOf([] { pass(); });
  // The completion handler traces, then play starts a second run; no "sound add Event" follows, so
  // that run has no listener.
  EXPECT_THAT(lines, ElementsAre("|sound|_soundCompleteHandler", "|sound|play", "|Sound|sound:[object Sound]",
                                 "|Sound|volume okey", "|Sound|okey"));
  ASSERT_NE(player._soundChannel, firstRun);
  EXPECT_TRUE(player._soundChannel->playing());
  EXPECT_FALSE(player._soundChannel->hasEventListener(u"soundComplete")) << "the second run carries no listener";

  // With no listener on the second run, its end starts nothing more, and the voice count drops to
  // zero.
  mix(run);
  EXPECT_TRUE(tracelines::messagesOf([] { pass(); }).empty());
  EXPECT_EQ(Mixer::shared().playingVoices(), 0u);
  EXPECT_NEAR(mixedLevel(4410), 0, 1e-12) << "then the music stays silent";
}

TEST_F(SongPlayerTest, AMissingTrackIsTracedOnceAndStaysSilent) {
  SongPlayer player;
  const auto lines = tracelines::linesOf([&] { player.BGM(u"data/audio/missing.ogg"); });
  std::vector<std::string> errors;
  for (const auto& line : lines)
    if (line.find("ERROR") != std::string::npos) errors.push_back(line);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], tracelines::IsTrace("Source/SongPlayer.cpp",
                                             "[Assets] ERROR: There is no SOUND asset with an ID of "
                                             "\"data/audio/missing.ogg\""));
  // The empty sound of the failed load plays nothing.
  ASSERT_NE(player._sound, nullptr);
  EXPECT_FALSE(player._sound->hasData());
  EXPECT_EQ(player._soundChannel, nullptr);
  EXPECT_THAT(lines.back(), HasSubstr("|Sound|okey"));

  // The same path again is not looked up again.
  const auto again = tracelines::messagesOf([&] { player.BGM(u"data/audio/missing.ogg"); });
  EXPECT_THAT(again, Not(Contains(HasSubstr("ERROR"))));
  EXPECT_EQ(Mixer::shared().playingVoices(), 0u);
}

TEST_F(SongPlayerTest, AFileWithoutSoundDataLeavesNoSound) {
  // The bytes are no decodable sound, so _sound stays null and the trace ends at play's first
  // line.
  addSound("data/audio/broken.ogg", platform::Bytes(500, 7));
  SongPlayer player;
  const auto lines = tracelines::messagesOf([&] { player.BGM(u"data/audio/broken.ogg"); });
  EXPECT_EQ(player._sound, nullptr);
  EXPECT_EQ(lines.back(), "|sound|play") << "play returns before tracing the sound";
  EXPECT_THAT(lines, Not(Contains(HasSubstr("ERROR"))));
}

TEST_F(SongPlayerTest, WithEveryChannelTakenThePlaybackGetsNoChannelAndNoListener) {
  auto filler = testsound::constantSound(44100, 1, 1);
  // The 32 filler voices take every channel, so the player's play gets no channel and never adds
  // its listener.
  for (int i = 0; i < 32; ++i) ASSERT_NE(filler->play(0, 999), nullptr);
  SongPlayer player;
  const auto lines = tracelines::messagesOf([&] { player.BGM(P); });
  EXPECT_EQ(player._soundChannel, nullptr);
  EXPECT_EQ(lines.back(), "|Sound|okey");
}

TEST_F(SongPlayerTest, StopflagKeepsPlayFromPlaying) {
  SongPlayer player;
  // With stopflag set, play traces its stopping message and makes no channel.
  player.stopflag = true;
  const auto lines = tracelines::messagesOf([&] { player.BGM(P); });
  EXPECT_THAT(lines, Contains("|Sound|sound is stopping ... (SE to BGM ?)"));
  EXPECT_EQ(player._soundChannel, nullptr);
}

TEST_F(SongPlayerTest, SoundStopKeepsTheListenerAndReStartPlaysAgain) {
  SongPlayer player;
  player.BGM(P);
  auto channel = player._soundChannel;
  // soundStop only stops the channel and keeps its listener, so reStart can resume through
  // playLoop.
  EXPECT_EQ(tracelines::messagesOf([&] { player.soundStop(); }), std::vector<std::string>{"|sound|soundStop"});
  EXPECT_FALSE(channel->playing());
  EXPECT_TRUE(channel->hasEventListener(u"soundComplete"));
  const auto lines = tracelines::messagesOf([&] { player.reStart(); });
  EXPECT_EQ(lines.front(), "|sound|playLoop");
  EXPECT_TRUE(player._soundChannel->playing());
}
