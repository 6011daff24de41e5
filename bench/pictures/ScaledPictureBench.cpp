// A new smoothed stage-size picture fading in over the stage scaled into a
// larger window, as a story picture shows full screen: the display thread's
// time for each pass, at the game's pace (a pass every 1/30 s, the time left
// over slept, as the real loop does), from the pass that first shows a
// picture to the tenth. Reported per window size, in the display thread's
// own processor time (page faults included; a busy machine's waits are
// not): the worst pass of all, the median first and second passes, and the
// median of the passes after the third (the fade going on); and the worst
// pass in elapsed time beside it. The goal: no pass over 33 ms.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"

using namespace platform;

namespace {

constexpr int stageWidth = 800, stageHeight = 600;
constexpr int passesShown = 10;

// The calling thread's processor time, in milliseconds.
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> times) {
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

// A picture whose every show is a new one: stripes that differ by the seed.
std::shared_ptr<BitmapData> picture(uint32_t seed) {
  auto data = std::make_shared<BitmapData>(stageWidth, stageHeight, true, 0xFF000000 | (seed * 0x2468AC));
  for (int y = int(seed % 7); y < stageHeight; y += 7) {
    data->fillRect(Rectangle(0, y, stageWidth, 2), 0xFF000000 | (seed * 0x13579B));
  }
  return data;
}

void NewPictureFadingIn(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  auto stage = std::make_shared<Stage>(width, height, 0x000000);
  // The stage's contents scaled to the window and centred, as the game does.
  auto scaled = std::make_shared<Sprite>();
  const double scale = std::min(double(width) / stageWidth, double(height) / stageHeight);
  scaled->transform().setMatrix(
      Matrix(scale, 0, 0, scale, (width - stageWidth * scale) / 2, (height - stageHeight * scale) / 2));
  scaled->addChild(std::make_shared<Bitmap>(picture(1)));  // the picture before
  auto shown = std::make_shared<Bitmap>(nullptr, PixelSnapping::AUTO, true);
  scaled->addChild(shown);
  stage->addChild(scaled);
  Renderer renderer;
  renderer.render(*stage);

  const auto passTime = std::chrono::microseconds(1000000 / 30);
  std::vector<double> all, first, second, later;
  double worstElapsed = 0;
  uint32_t seed = 2;
  for (auto _ : state) {
    state.PauseTiming();
    auto next = picture(seed++);
    state.ResumeTiming();
    auto due = std::chrono::steady_clock::now();
    for (int pass = 0; pass < passesShown; ++pass) {
      const auto start = std::chrono::steady_clock::now();
      const double processorStart = threadMilliseconds();
      if (pass == 0) shown->setBitmapData(next);
      shown->setAlpha((pass + 1) / double(passesShown));
      benchmark::DoNotOptimize(renderer.render(*stage).surface());
      const double ms = threadMilliseconds() - processorStart;
      worstElapsed = std::max(
          worstElapsed, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      all.push_back(ms);
      if (pass == 0) first.push_back(ms);
      if (pass == 1) second.push_back(ms);
      if (pass > 2) later.push_back(ms);
      due += passTime;
      std::this_thread::sleep_until(due);
    }
  }
  state.counters["worstPassMs"] = *std::max_element(all.begin(), all.end());
  state.counters["firstPassMs"] = median(first);
  state.counters["secondPassMs"] = median(second);
  state.counters["laterPassMs"] = median(later);
  state.counters["worstElapsedMs"] = worstElapsed;
}

}  // namespace

BENCHMARK(NewPictureFadingIn)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
