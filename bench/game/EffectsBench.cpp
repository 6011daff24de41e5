// The per-tick work of the falling decoration on an 800 x 600 stage (clear
// the overlay, stamp five 48 x 48 copies), one colour-effect step, and the
// stage-size merge of the picture sequence player's jump to its last picture.
#include <benchmark/benchmark.h>

#include <memory>

#include "Main.hpp"
#include "MyAnimation.hpp"
#include "MyEffect.hpp"
#include "MyKazari.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/events/TimerEvent.hpp"

namespace {

// The pieces below get only main.get(). Each benchmark declares main first, so the Main is
// destroyed after them.
std::shared_ptr<Main> stageMain() {
  auto main = std::make_shared<Main>();
  main->basic_width = 800;
  main->basic_height = 600;
  return main;
}

void KazariTick(benchmark::State& state) {
  auto main = stageMain();
  // This stamp is the picture the decoration copies five times on each tick.
  MyKazari kazari(main.get(), std::make_shared<platform::BitmapData>(48, 48, true, 0xC0FFFFFF));
  platform::TimerEvent tick(platform::TimerEvent::TIMER);
  for (auto _ : state) {
    kazari.updateAnimation(tick);
    // Using the overlay's surface keeps the clearing and stamping from being optimised away.
    benchmark::DoNotOptimize(kazari.bitmapData()->surface());
  }
}
BENCHMARK(KazariTick)->Unit(benchmark::kMicrosecond);

void EffectStep(benchmark::State& state) {
  auto main = stageMain();
  auto target = std::make_shared<platform::Bitmap>();
  MyEffect effect(main.get());
  effect.set(target, u"bench", 10, 1000000, ANIMATION_REPEAT_TYPE::LOOP);
  // init runs once before timing, so the loop measures only updateAnimation steps.
  effect.init();
  platform::TimerEvent tick(platform::TimerEvent::TIMER);
  for (auto _ : state) effect.updateAnimation(tick);
  benchmark::DoNotOptimize(target->transform().colorTransform());
}
BENCHMARK(EffectStep);

void StopAllMerge(benchmark::State& state) {
  auto main = stageMain();
  MyAnimation player(main.get());
  player.init();
  AnimationFrame over;
  over.image = std::make_shared<platform::BitmapData>(800, 600, true, 0x80336699);
  over.OverDrawF = true;
  // The overdraw frame is what makes stopAll merge a picture into the stage-size image.
  player.myAnimationList->push_back(over);
  player.myImage->setBitmapData(std::make_shared<platform::BitmapData>(800, 600, true, 0xFF102030));
  for (auto _ : state) {
    // Resetting the counter on every iteration makes each stopAll repeat the same jump and merge,
    // instead of starting from where the last one left off.
    player.myAnimation_C = 1;
    player.stopAll();
    benchmark::DoNotOptimize(player.myImage->bitmapData()->surface());
  }
}
BENCHMARK(StopAllMerge)->Unit(benchmark::kMillisecond);

}  // namespace
