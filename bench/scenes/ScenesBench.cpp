// Every scene of the demo, played through the real game on a headless window
// that draws a frame every pass, at 800 x 600 and in a 1920 x 1080 window
// (the stage scaled and centred). For each scene: the median and the worst
// pass (update and draw), as ratios to a memcpy of one frame of the window's
// size timed after every pass of the same run. Over the whole playthrough:
// the worst pass in milliseconds, with where it happened (its scene and the
// game's traces of that pass), every picture load, first music and
// cross-fade included.
//
// Times are the display thread's own processor time, so that a machine busy
// with other work (which only delays the thread) weighs on passes and copies
// alike; the whole playthrough's worst pass is also given in elapsed time.
// Each size is played with the drawing shortcuts on and off (every picture
// drawn whole, as before they existed), for a comparison in the same run.
//
// Each playthrough runs in a child process of its own, since the game keeps
// process-wide state. ZARVO_BENCH_SMOKE=1 plays a short run (scenes held a
// few passes, pages clicked through) for a check that it all still works;
// ZARVO_BENCH_VERBOSE=1 names each scene on standard error as it comes (with
// the monotonic clock's time, to cut a profile taken with `perf record -k
// mono` into scenes), ZARVO_BENCH_PASSES=scene lists every pass of that scene
// with its ratio, ZARVO_BENCH_HOLD=N holds the title, the board and the
// ending N passes (60), and ZARVO_BENCH_REDRAW=scene:N draws each frame of
// that scene N times more after its pass (outside its time), for a profile
// of a scene that lasts only a few passes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DemoPlaythrough.hpp"
#include "platform/pixels/Painting.hpp"

namespace {

struct Pass {
  long long number = 0;
  std::string scene;
  double nanoseconds = 0;  // processor time
  double elapsed = 0;
  double copyNanoseconds = 0;
  std::string traces;
};

bool smoke() {
  const char* value = std::getenv("ZARVO_BENCH_SMOKE");
  return value && *value && std::string(value) != "0";
}

// The child: plays the demo with its traces going to a file, and writes one
// line a pass to `out`: number, scene, the pass's processor and elapsed
// nanoseconds, the memcpy's processor nanoseconds, and the
// byte range of the pass's traces in the file.
[[noreturn]] void playChild(int width, int height, bool shortcuts, int out, const std::string& traceFile) {
  platform::setDrawingShortcuts(shortcuts);
  const int traces = open(traceFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (traces < 0 || dup2(traces, STDOUT_FILENO) < 0) _exit(3);
  FILE* report = fdopen(out, "w");
  scenes::PlaythroughOptions options;
  options.width = width;
  options.height = height;
  if (const char* hold = std::getenv("ZARVO_BENCH_HOLD")) options.holdPasses = std::atoi(hold);
  if (smoke()) {
    options.holdPasses = 4;
    options.shownPasses = 1;
    options.typingPasses = 3;
  }
  std::vector<uint32_t> from(size_t(width) * height, 0xFF336699u), to(from.size());
  long traceStart = 0;
  const bool verbose = std::getenv("ZARVO_BENCH_VERBOSE") != nullptr;
  std::string lastScene, redrawScene;
  int redraws = 0;
  if (const char* redraw = std::getenv("ZARVO_BENCH_REDRAW"); redraw && std::strchr(redraw, ':')) {
    redrawScene.assign(redraw, std::strchr(redraw, ':'));
    redraws = std::atoi(std::strchr(redraw, ':') + 1);
  }
  scenes::DemoPlaythrough playthrough(options, [&](const scenes::PassInfo& pass) {
    if (pass.scene == redrawScene) {
      for (int i = 0; i < redraws; ++i) pass.window->renderFrame();
    }
    if (verbose && pass.scene != lastScene) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      std::fprintf(stderr, "pass %lld: %s at %ld.%09ld\n", pass.pass, pass.scene.c_str(), long(now.tv_sec),
                   now.tv_nsec);
    }
    lastScene = pass.scene;
    const double copyStart = scenes::threadNanoseconds();
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    const double copy = scenes::threadNanoseconds() - copyStart;
    std::fflush(stdout);
    const long traceEnd = lseek(STDOUT_FILENO, 0, SEEK_CUR);
    std::fprintf(report, "%lld %s %.0f %.0f %.0f %ld %ld\n", pass.pass, pass.scene.c_str(), pass.processorNanoseconds,
                 pass.nanoseconds, copy, traceStart, traceEnd);
    traceStart = traceEnd;
  });
  int code = 4;
  try {
    code = playthrough.play(scenes::demoFolder(ZARVO_BENCH_DEMO_FOLDER));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "scenes_bench: %s\n", error.what());
  }
  std::fclose(report);
  std::fflush(stdout);
  _exit(code == 0 ? 0 : 4);
}

std::string readRange(const std::string& path, long from, long to) {
  std::string text(size_t(std::max(0L, to - from)), '\0');
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fseek(file, from, SEEK_SET);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
  }
  return text;
}

bool play(int width, int height, bool shortcuts, std::vector<Pass>& passes) {
  char pattern[] = "/tmp/zarvo-scenes-XXXXXX";
  const int traceFd = mkstemp(pattern);
  if (traceFd < 0) return false;
  close(traceFd);
  const std::string traceFile = pattern;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    playChild(width, height, shortcuts, pipeEnds[1], traceFile);
  }
  close(pipeEnds[1]);
  FILE* in = fdopen(pipeEnds[0], "r");
  char scene[64];
  long long number;
  double ns, elapsed, copy;
  long from, to;
  std::vector<std::pair<long, long>> ranges;
  while (std::fscanf(in, "%lld %63s %lf %lf %lf %ld %ld", &number, scene, &ns, &elapsed, &copy, &from, &to) == 7) {
    passes.push_back(Pass{number, scene, ns, elapsed, copy, {}});
    ranges.emplace_back(from, to);
  }
  std::fclose(in);
  int status = 0;
  waitpid(child, &status, 0);
  // Only the slowest passes need their traces.
  std::vector<size_t> order(passes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return passes[a].elapsed > passes[b].elapsed; });
  for (size_t i = 0; i < std::min<size_t>(5, order.size()); ++i) {
    passes[order[i]].traces = readRange(traceFile, ranges[order[i]].first, ranges[order[i]].second);
  }
  if (std::getenv("ZARVO_BENCH_VERBOSE")) {
    std::fprintf(stderr, "traces kept in %s\n", traceFile.c_str());
  } else {
    std::remove(traceFile.c_str());
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The game's messages of a pass on one line ("file:line: " cut off).
std::string messagesOf(const std::string& traces) {
  std::istringstream lines(traces);
  std::string line, result;
  while (std::getline(lines, line)) {
    const auto colon = line.find(": ");
    result += (result.empty() ? "" : " | ") + (colon == std::string::npos ? line : line.substr(colon + 2));
  }
  return result.size() > 200 ? result.substr(0, 200) + "..." : result;
}

const char* const sceneOrder[] = {"loading", "opening",    "title",    "title+board", "typing",
                                  "shown",   "cross-fade", "question", "ending",      "end"};

void BM_Scenes(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  const bool shortcuts = state.range(2) != 0;
  for (auto _ : state) {
    std::vector<Pass> passes;
    if (!play(width, height, shortcuts, passes) || passes.empty()) {
      state.SkipWithError("the playthrough failed");
      return;
    }
    std::vector<double> copies;
    std::map<std::string, std::vector<double>> byScene;
    for (const auto& pass : passes) {
      copies.push_back(pass.copyNanoseconds);
      byScene[pass.scene].push_back(pass.nanoseconds);
    }
    const double copy = median(copies);
    if (const char* which = std::getenv("ZARVO_BENCH_PASSES")) {
      for (const auto& pass : passes) {
        if (pass.scene == which)
          std::fprintf(stderr, "pass %lld %s %.2fx\n", pass.number, which, pass.nanoseconds / copy);
      }
    }
    std::printf("\n%dx%d, drawing shortcuts %s: %zu passes, memcpy of a frame %.0f us (median)\n", width, height,
                shortcuts ? "on" : "off", passes.size(), copy / 1000);
    std::printf("  %-12s %7s %10s %10s %10s\n", "scene", "passes", "median", "worst", "worst ms");
    for (const char* scene : sceneOrder) {
      const auto found = byScene.find(scene);
      if (found == byScene.end()) continue;
      const auto& times = found->second;
      const double worst = *std::max_element(times.begin(), times.end());
      const double middle = median(times);
      std::printf("  %-12s %7zu %9.2fx %9.2fx %10.2f\n", scene, times.size(), middle / copy, worst / copy, worst / 1e6);
      state.counters[std::string(scene) + "_median"] = middle / copy;
      state.counters[std::string(scene) + "_worst"] = worst / copy;
    }
    const auto worst = std::max_element(passes.begin(), passes.end(),
                                        [](const Pass& a, const Pass& b) { return a.elapsed < b.elapsed; });
    std::printf("  whole playthrough: worst pass %.2f ms elapsed at pass %lld (%s): %s\n", worst->elapsed / 1e6,
                worst->number, worst->scene.c_str(), messagesOf(worst->traces).c_str());
    std::vector<const Pass*> slow;
    for (const auto& pass : passes) {
      if (!pass.traces.empty() && &pass != &*worst) slow.push_back(&pass);
    }
    std::sort(slow.begin(), slow.end(), [](const Pass* a, const Pass* b) { return a->elapsed > b->elapsed; });
    for (const Pass* pass : slow) {
      std::printf("    next: %.2f ms at pass %lld (%s): %s\n", pass->elapsed / 1e6, pass->number, pass->scene.c_str(),
                  messagesOf(pass->traces).c_str());
    }
    std::fflush(stdout);
    state.counters["worst_pass_ms"] = worst->elapsed / 1e6;
    state.counters["memcpy_us"] = copy / 1000;
    state.SetIterationTime(median([&] {
                             std::vector<double> all;
                             for (const auto& pass : passes) all.push_back(pass.nanoseconds);
                             return all;
                           }()) /
                           1e9);
  }
}

}  // namespace

BENCHMARK(BM_Scenes)
    ->ArgNames({"width", "height", "shortcuts"})
    ->Args({800, 600, 1})
    ->Args({800, 600, 0})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
