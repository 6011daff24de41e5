// One pass of drawing an 800 x 600 stage: three full-size pictures (one under
// a colour transform) and a stage-size transparent overlay, as the story
// scene stacks them. Reported per pass and as a ratio to copying one frame
// of the same size with memcpy, measured in the same run (both as medians).
//
// The passes: nothing changes (a pass draws nothing); the tinted picture
// fades (the whole frame changes); only the 30 x 30 click prompt moves, as
// on a shown page; and a page is typed in a 1920 x 1080 window, the stage
// scaled into it as the game does, one more letter a pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/text/TextField.hpp"

using namespace platform;

namespace {

constexpr int width = 800, height = 600;

// The median time of one frame-sized memcpy, in nanoseconds.
double memcpyNanoseconds(int frameWidth = width, int frameHeight = height) {
  std::vector<uint32_t> from(size_t(frameWidth) * frameHeight, 0xFF336699), to(from.size());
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

enum class Motion { none, fading, clickPrompt, typing };

struct Scene {
  std::shared_ptr<Stage> stage;
  std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
  std::shared_ptr<Bitmap> tinted;
  std::shared_ptr<Bitmap> prompt;
  std::shared_ptr<TextField> page;

  Scene(int stageWidth, int stageHeight) : stage(std::make_shared<Stage>(stageWidth, stageHeight, 0xFFFFFF)) {
    root->addChild(std::make_shared<Bitmap>(picture(0x204060)));
    root->addChild(std::make_shared<Bitmap>(picture(0x608020)));
    tinted = std::make_shared<Bitmap>(picture(0x806040));
    tinted->setColorTransform(ColorTransform(1, 0.8, 0.9, 0.6, 20, 0, 10, 0));
    root->addChild(tinted);
    // The falling decoration: mostly empty, a few drops.
    auto overlay = std::make_shared<BitmapData>(width, height, true, 0);
    for (int i = 0; i < 40; ++i) overlay->fillRect(Rectangle((i * 97) % width, (i * 61) % height, 12, 30), 0xC0FFFFFF);
    root->addChild(std::make_shared<Bitmap>(overlay));
    page = std::make_shared<TextField>();
    page->setX(40);
    page->setY(400);
    page->setFieldWidth(720);
    page->setFieldHeight(160);
    page->setWordWrap(true);
    root->addChild(page);
    prompt = std::make_shared<Bitmap>(std::make_shared<BitmapData>(30, 30, true, 0xC0FFEE00));
    prompt->setX(740);
    prompt->setY(540);
    root->addChild(prompt);
    // The stage scaled and centred into the window, as the game does.
    const double scale = std::min(stageWidth / double(width), stageHeight / double(height));
    root->setScaleX(scale);
    root->setScaleY(scale);
    root->setX((stageWidth - width * scale) / 2);
    root->setY((stageHeight - height * scale) / 2);
    stage->addChild(root);
  }
};

const String pageText =
    u"The rain had not stopped since morning, and the lamps along the river were lit long before evening came. ";

void run(benchmark::State& state, Motion motion, int stageWidth = width, int stageHeight = height) {
  Scene scene(stageWidth, stageHeight);
  Renderer renderer;
  renderer.render(*scene.stage);
  const double copy = memcpyNanoseconds(stageWidth, stageHeight);
  int pass = 0;
  // Medians on both sides, so that a busy machine's pauses weigh alike.
  std::vector<double> passes;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ++pass;
    if (motion == Motion::fading) {
      // A fade changes the colour every pass, as the colour effect does.
      const double step = (pass % 10) / 10.0;
      scene.tinted->setColorTransform(ColorTransform(1, 1 - step * 0.5, 1, 1 - step * 0.3, step * 40, 0, 0, 0));
    } else if (motion == Motion::clickPrompt) {
      // The prompt bobs up and down by a pixel or two.
      scene.prompt->setY(540 + (pass % 4 < 2 ? pass % 4 : 4 - pass % 4));
    } else if (motion == Motion::typing) {
      scene.page->setText(pageText.substr(0, size_t(pass) % pageText.size()));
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

void BM_RenderPass(benchmark::State& state) { run(state, Motion::none); }
void BM_RenderPassFading(benchmark::State& state) { run(state, Motion::fading); }
void BM_RenderPassClickPrompt(benchmark::State& state) { run(state, Motion::clickPrompt); }
void BM_RenderPassTyping1920x1080(benchmark::State& state) { run(state, Motion::typing, 1920, 1080); }

}  // namespace

BENCHMARK(BM_RenderPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderPassFading)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderPassClickPrompt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderPassTyping1920x1080)->Unit(benchmark::kMicrosecond);
