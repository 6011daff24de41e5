// The real-clock loop of an empty application: how much of a core it takes
// to sit idle at 30 passes a second (the goal is under 2 %). Each iteration
// is one second of passes; "cpu_percent" is the process's CPU time over the
// wall time.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "platform/app/Application.hpp"

namespace {

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void IdleLoop(benchmark::State& state) {
  platform::Application app;
  const double cpuBefore = processCpuSeconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  for (auto _ : state) app.runPasses(30);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  state.counters["cpu_percent"] = 100 * (processCpuSeconds() - cpuBefore) / wall;
  state.counters["passes_per_second"] = static_cast<double>(app.passCount()) / wall;
}

}  // namespace

BENCHMARK(IdleLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
