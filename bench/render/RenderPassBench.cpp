// One pass of drawing an 800 x 600 stage: three full-size pictures (one under
// a colour transform) and a stage-size transparent overlay, as the story
// scene stacks them. Reported per pass and as a ratio to copying one frame
// of the same size with memcpy, measured in the same run (both as medians).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"

using namespace platform;

namespace {

constexpr int width = 800, height = 600;

// The median time of one frame-sized memcpy, in nanoseconds.
double memcpyNanoseconds() {
  std::vector<uint32_t> from(width * height, 0xFF336699), to(width * height);
  std::vector<double> times;
  for (int i = 0; i < 301; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    times.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

std::shared_ptr<BitmapData> picture(uint32_t base) {
  auto data = std::make_shared<BitmapData>(width, height, true, 0xFF000000 | base);
  for (int y = 0; y < height; y += 7) data->fillRect(Rectangle(0, y, width, 2), 0xFF000000 | (base ^ 0x00FFFFFF));
  return data;
}

struct Scene {
  std::shared_ptr<Stage> stage = std::make_shared<Stage>(width, height, 0xFFFFFF);
  std::shared_ptr<Bitmap> tinted;

  Scene() {
    stage->addChild(std::make_shared<Bitmap>(picture(0x204060)));
    stage->addChild(std::make_shared<Bitmap>(picture(0x608020)));
    tinted = std::make_shared<Bitmap>(picture(0x806040));
    tinted->setColorTransform(ColorTransform(1, 0.8, 0.9, 0.6, 20, 0, 10, 0));
    stage->addChild(tinted);
    // The falling decoration: mostly empty, a few drops.
    auto overlay = std::make_shared<BitmapData>(width, height, true, 0);
    for (int i = 0; i < 40; ++i) overlay->fillRect(Rectangle((i * 97) % width, (i * 61) % height, 12, 30), 0xC0FFFFFF);
    stage->addChild(std::make_shared<Bitmap>(overlay));
  }
};

void run(benchmark::State& state, bool fading) {
  Scene scene;
  Renderer renderer;
  const double copy = memcpyNanoseconds();
  int pass = 0;
  // Medians on both sides, so that a busy machine's pauses weigh alike.
  std::vector<double> passes;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (fading) {
      // A fade changes the colour every pass, as the colour effect does.
      const double step = (pass++ % 10) / 10.0;
      scene.tinted->setColorTransform(ColorTransform(1, 1 - step * 0.5, 1, 1 - step * 0.3, step * 40, 0, 0, 0));
    }
    const BitmapData& frame = renderer.render(*scene.stage);
    benchmark::DoNotOptimize(frame.surface());
    passes.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(passes.begin(), passes.begin() + passes.size() / 2, passes.end());
  const double perPass = passes[passes.size() / 2];
  state.counters["memcpy_us"] = copy / 1000;
  state.counters["pass_us"] = perPass / 1000;
  state.counters["ratio_to_memcpy"] = perPass / copy;
}

void BM_RenderPass(benchmark::State& state) { run(state, false); }
void BM_RenderPassFading(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(BM_RenderPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderPassFading)->Unit(benchmark::kMicrosecond);
