// The display thread, an audio thread and the background decoder at once:
// the display side makes sounds from Ogg Vorbis bytes, starts, moves,
// re-gains and stops channels while the audio side mixes as the device does
// and the decoder fills the sounds. Whatever the interleaving, every channel
// that was not stopped completes exactly once. (Run under -fsanitize=thread
// to check the hand-over itself.)

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/media/OfflineMix.hpp"
#include "tests/media/OggVorbisTestFile.hpp"

using platform::Event;
using platform::SoundChannel;
using platform::SoundTransform;

class HandOver : public testsound::OfflineMix {};

TEST_F(HandOver, DisplayAndAudioThreadsShareTheMixer) {
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<std::int16_t> block(256 * 2);
    while (!done.load()) platform::Mixer::shared().mixWithoutWaiting(block.data(), 256);
  });

  auto shortSound = testsound::countingSound(300);
  auto longSound = testsound::constantSound(3000, 100, 100);
  const platform::Bytes track = testsound::oggTone(1.5, 2, 32000);
  std::shared_ptr<platform::Sound> decoded;
  int started = 0, stopped = 0, completed = 0;
  std::vector<std::shared_ptr<SoundChannel>> live;
  for (int round = 0; round < 3000; ++round) {
    // A new decoded sound now and then; the one before is dropped, decoded or not.
    if (round % 300 == 0) decoded = platform::Sound::fromBytes(track);
    auto& sound = round % 50 == 0 ? decoded : round % 3 == 0 ? longSound : shortSound;
    if (auto channel = sound->play(round % 7, round % 4, SoundTransform(0.5, 0))) {
      ++started;
      channel->addEventListener(Event::SOUND_COMPLETE, [&completed](Event&) { ++completed; });
      live.push_back(channel);
    }
    for (auto& channel : live) {
      channel->setSoundTransform(SoundTransform(1.5, -0.5));
      if (round % 5 == 0) channel->setPosition(channel->position() + 1);
    }
    if (round % 11 == 0 && !live.empty()) {
      if (live.front()->playing()) {
        live.front()->stop();
        ++stopped;
      }
      live.erase(live.begin());
    }
    if (live.size() > 40) live.erase(live.begin(), live.begin() + 10);
    pass();
  }
  done = true;
  audio.join();

  // What still plays ends offline; its completions come in the next pass.
  while (platform::Mixer::shared().playingVoices() > 0) mix(4096);
  pass();
  EXPECT_GT(started, 100);
  EXPECT_EQ(completed + stopped, started);
}
