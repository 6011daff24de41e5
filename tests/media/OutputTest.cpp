/*
 * Tests the audio outputs that sit on the shared mixer. They cover the silent output that only
 * keeps time, the recording output that writes the mix to a WAV file, and the SDL device opened on
 * SDL's dummy driver. Each test drives passes through the OfflineMix fixture and checks
 * completions, frame counts or the written bytes. passMilliseconds is one pass at 30 passes a
 * second, which at 44100 Hz is 1470 frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/Bytes.hpp"
#include "tests/support/TestSystem.hpp"
#include "platform/core/Error.hpp"
#include "platform/media/AudioOutput.hpp"
#include "platform/media/DecodeWorker.hpp"
#include "platform/media/RecordingAudioOutput.hpp"
#include "platform/media/SdlAudioOutput.hpp"
#include "platform/media/SilentAudioOutput.hpp"
#include "tests/media/OfflineMix.hpp"

namespace fs = std::filesystem;
using platform::Event;

namespace {

constexpr double passMilliseconds = 1000.0 / 30;

fs::path freshFolder(const std::string& name) {
  // The process id in the name keeps processes running at the same time out of each other's
  // folders. Any leftover from an earlier run is removed first.
  const fs::path folder = fs::temp_directory_path() / ("zarvo-media-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Reads a little-endian value of 1 to 4 bytes at the given offset, shifting in the highest byte
// first. Bytes 44 AC 00 00 give 44100.
std::uint32_t little(const platform::Bytes& b, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + i];
  return value;
}

}  // namespace

class Outputs : public testsound::OfflineMix {};

TEST_F(Outputs, SilentOutputKeepsTimeSoCompletionsCome) {
  platform::SilentAudioOutput output;
  auto channel = testsound::constantSound(22050, 1, 1)->play();  // half a second
  int completions = 0;
  channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++completions; });

  int passes = 0;
  while (completions == 0 && passes < 100) {
    pass();
    output.advance(passMilliseconds);
    ++passes;
  }
  // 15 passes mix exactly 22050 frames; the 16th pass delivers.
  EXPECT_EQ(passes, 16);
  // 16 passes of 1470 frames each make 23520 frames.
  EXPECT_EQ(output.frames(), 16u * 1470);
  // 14 more passes make 30 in all: 30 x 1470 = 44100.
  for (int i = 0; i < 14; ++i) output.advance(passMilliseconds);
  EXPECT_EQ(output.frames(), 44100u) << "30 passes are one second, to the frame";
}

TEST_F(Outputs, SilentOutputIgnoresTimeThatDoesNotMoveOn) {
  platform::SilentAudioOutput output;
  output.advance(0);
  output.advance(-5);
  output.advance(std::nan(""));
  EXPECT_EQ(output.frames(), 0u);
}

TEST_F(Outputs, RecordingWritesTheMixAsAWavFile) {
  const fs::path folder = freshFolder("wav");
  const std::string path = (folder / "mix.wav").string();
  {
    platform::RecordingAudioOutput recording(path);
    testsound::countingSound(1000)->play(0, 0, platform::SoundTransform(1.0, -1.0));
    for (int i = 0; i < 3; ++i) recording.advance(passMilliseconds);

    // Whole after every pass, before it is closed.
    auto early = platform::readFileBytes(path);
    ASSERT_TRUE(early);
    // A 44-byte header, plus 3 passes of 1470 frames at 4 bytes a frame (two 16-bit channels),
    // gives 17684 bytes.
    EXPECT_EQ(early->size(), 44u + 3 * 1470 * 4);
    // Offset 40 holds the data chunk's size, and it is already right before the output is
    // destroyed.
    EXPECT_EQ(little(*early, 40, 4), 3u * 1470 * 4);
  }
  auto wav = platform::readFileBytes(path);
  ASSERT_TRUE(wav);
  const platform::Bytes& b = *wav;
  ASSERT_EQ(b.size(), 44u + 3 * 1470 * 4);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(little(b, 4, 4), b.size() - 8);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(little(b, 20, 2), 1u);  // PCM
  EXPECT_EQ(little(b, 22, 2), 2u);
  EXPECT_EQ(little(b, 24, 4), 44100u);
  EXPECT_EQ(little(b, 34, 2), 16u);
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  // The sound, panned left, then silence.
  auto sample = [&](std::size_t frame, int side) {
    // Frame f, side 0 (left) or 1 (right), read as a signed 16-bit sample.
    return static_cast<std::int16_t>(little(b, 44 + frame * 4 + side * 2, 2));
  };
  EXPECT_EQ(sample(0, 0), 1);
  // Frame 999 of the counting sound holds 1000 at full volume. The right side is silent because of
  // the pan of -1.
  EXPECT_EQ(sample(999, 0), 1000);
  EXPECT_EQ(sample(999, 1), 0);
  EXPECT_EQ(sample(1000, 0), 0);
  fs::remove_all(folder);
}

TEST_F(Outputs, RecordingToAFolderThatIsNotThereIsAnError) {
  EXPECT_THROW(platform::RecordingAudioOutput("/nonexistent-folder/zarvo/mix.wav"), platform::Error);
}

// The pass that starts the first track makes no thread: the output made the
// decoder's when it opened.
TEST_F(Outputs, OpeningTheOutputMakesTheSoundDecodersThread) {
  // Forces SDL onto its dummy driver so the output opens without a sound device; the variable is
  // removed again at the end.
  testsystem::setEnvironment("SDL_AUDIODRIVER", "dummy");
  auto output = platform::openAudioOutput();
  ASSERT_NE(output, nullptr);
  EXPECT_TRUE(platform::DecodeWorker::shared().started());
  output.reset();
  testsystem::removeEnvironment("SDL_AUDIODRIVER");
}

// SDL's dummy driver stands for a device: its thread pulls the mix at the
// pace of the clock. Only the outcome is checked, never how long it took.
TEST_F(Outputs, DeviceThreadPullsTheMixAndCompletionsReachThePass) {
  testsystem::setEnvironment("SDL_AUDIODRIVER", "dummy");
  auto device = platform::SdlAudioOutput::open();
  ASSERT_NE(device, nullptr) << "SDL's dummy audio driver should always open";
  auto channel = testsound::constantSound(2205, 100, 100)->play(0, 2);  // 0.1 s
  int completions = 0;
  channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++completions; });
  // The 30-second limit ends the loop, rather than hanging it, if the device never pulls the mix.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (completions == 0 && std::chrono::steady_clock::now() < giveUp) {
    // Setting the transform and reading the position each pass touches the channel from this
    // thread while the device thread mixes it.
    channel->setSoundTransform(platform::SoundTransform(0.8, 0.1));  // while the device mixes
    (void)channel->position();
    pass();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(completions, 1);
  device.reset();
  testsystem::removeEnvironment("SDL_AUDIODRIVER");
}
