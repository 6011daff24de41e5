// Starting a music track as the first ">bgm" of a track does it on the display
// thread: the track's bytes become a Sound, and the Sound starts playing. The
// time this takes on the calling thread is reported as a median and as a
// ratio to copying one 800 x 600 ARGB frame with memcpy, measured in the same
// run. The track is 30 s of stereo at 32000 Hz, as the demo's tracks are, so
// it is resampled to the mixer's rate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/PassQueue.hpp"
#include "platform/media/Mixer.hpp"
#include "platform/media/Sound.hpp"
#include "tests/media/OggVorbisTestFile.hpp"

namespace {

double median(std::vector<double> times) {
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

// The median time of one frame-sized memcpy, in nanoseconds.
double frameCopyNanoseconds() {
  std::vector<std::uint32_t> from(800 * 600, 0xFF336699), to(800 * 600);
  std::vector<double> times;
  for (int i = 0; i < 301; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    times.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  return median(times);
}

// A tune rather than a pure tone, so the encoder has something to work on.
platform::Bytes thirtySecondTrack() {
  const long rate = 32000;
  const std::size_t frames = 30 * rate;
  std::vector<float> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double note = 220.0 * std::pow(2.0, static_cast<int>(t * 4) % 12 / 12.0);
    const double v = 0.3 * std::sin(2 * M_PI * note * t) + 0.1 * std::sin(2 * M_PI * 3 * note * t);
    samples[2 * i] = static_cast<float>(v);
    samples[2 * i + 1] = static_cast<float>(0.8 * v);
  }
  return testsound::encodeOggVorbis(samples, 2, rate, 0.4f);
}

void StartingAThirtySecondTrack(benchmark::State& state) {
  const platform::Bytes track = thirtySecondTrack();
  platform::Mixer& mixer = platform::Mixer::shared();
  mixer.reset();
  const double copy = frameCopyNanoseconds();
  std::vector<double> starts;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    auto sound = platform::Sound::fromBytes(track);
    auto channel = sound->play(0, 999);
    benchmark::DoNotOptimize(channel.get());
    starts.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count());
    channel->stop();
    mixer.reset();
  }
  const double start = median(starts);
  state.counters["startMs"] = start / 1e6;
  state.counters["worstStartMs"] = *std::max_element(starts.begin(), starts.end()) / 1e6;
  state.counters["frameCopyMs"] = copy / 1e6;
  state.counters["ratioToFrameCopy"] = start / copy;
  platform::PassQueue::clear();
}

}  // namespace

BENCHMARK(StartingAThirtySecondTrack)->Unit(benchmark::kMillisecond)->Iterations(20);
