// Mixing one second of 32 stereo channels at once, as the device would pull
// it (blocks of 1024 frames). The counter "realTime" is the time taken as a
// fraction of the second mixed: the goal is under 0.01.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/PassQueue.hpp"
#include "platform/media/Mixer.hpp"
#include "platform/media/Sound.hpp"

namespace {

std::shared_ptr<platform::Sound> toneSound(double seconds, double frequency) {
  const auto frames = static_cast<std::size_t>(seconds * platform::SoundSamples::sampleRate);
  std::vector<std::int16_t> interleaved(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * frequency * i / 44100.0));
    interleaved[2 * i] = v;
    interleaved[2 * i + 1] = static_cast<std::int16_t>(-v);
  }
  return std::make_shared<platform::Sound>(std::make_shared<platform::SoundSamples>(interleaved));
}

void MixOneSecondOf32StereoChannels(benchmark::State& state) {
  platform::Mixer& mixer = platform::Mixer::shared();
  mixer.reset();
  // Sounds of different lengths, so the plays end and loop at different places.
  std::vector<std::shared_ptr<platform::Sound>> sounds;
  for (int i = 0; i < 32; ++i) sounds.push_back(toneSound(0.5 + 0.1 * i, 220 + 20 * i));
  std::vector<std::shared_ptr<platform::SoundChannel>> channels;
  for (int i = 0; i < 32; ++i)
    channels.push_back(sounds[i]->play(0, 999, platform::SoundTransform(i % 2 ? 1.5 : 0.7, (i % 5 - 2) / 2.0)));

  constexpr std::size_t block = 1024;
  std::vector<std::int16_t> out(block * 2);
  double seconds = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    for (std::size_t done = 0; done < 44100; done += block) mixer.mix(out.data(), std::min(block, 44100 - done));
    benchmark::DoNotOptimize(out.data());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  if (mixer.playingVoices() != 32) state.SkipWithError("channels ended during the benchmark");
  state.counters["realTime"] = seconds / static_cast<double>(state.iterations());
  mixer.reset();
  platform::PassQueue::clear();
}

}  // namespace

BENCHMARK(MixOneSecondOf32StereoChannels)->Unit(benchmark::kMillisecond);
