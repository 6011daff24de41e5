// Painting a 256 x 256 picture one pixel at a time with setPixel32, as a
// generated picture is made: the time per pixel set. Each set records where
// the picture changed, for the passes that draw only what changed; keeping
// that record must cost a set no more than a few writes, however many
// changes came before.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/pixels/BitmapData.hpp"

using namespace platform;

namespace {

constexpr int side = 256;

void BM_SetPixelEveryPixel(benchmark::State& state) {
  BitmapData picture(side, side, true, 0);
  uint32_t colour = 0xFF000000;
  for (auto _ : state) {
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) picture.setPixel32(x, y, colour++);
    }
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

}  // namespace

BENCHMARK(BM_SetPixelEveryPixel)->Unit(benchmark::kMillisecond);
