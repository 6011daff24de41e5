// Start-up against the decode of the pictures it reads, in one run, on the
// demo working folder (built into a temporary folder first):
//   RawDecode           libpng and libjpeg into plain buffers: the floor;
//   FromBytes           the same files through BitmapData::fromBytes;
//   StartupToLoadingOk  the real game on a headless window and the virtual
//                       clock, as the test driver runs it (no frame drawn),
//                       from ApplicationMain::main to the pass that reaches
//                       LOADING_OK.
// Every measurement runs in a fresh process (this program run again), as a
// start-up does: its memory is new, so each picture's pages are touched for
// the first time in all three. The time is the process's CPU time (user and
// system, page faults included), which other work on the machine disturbs
// least. FromBytes and StartupToLoadingOk also measure a raw decode beside
// every iteration and report their time over it as "per_raw_decode".

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
// jpeglib.h needs FILE from <cstdio> before it.
#include <jpeglib.h>

#include "platform/app/Application.hpp"
#include "platform/app/HeadlessWindow.hpp"
#include "platform/bundle/AssetBundle.hpp"
#include "platform/core/Bytes.hpp"
#include "platform/core/String.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/media/SilentAudioOutput.hpp"
#include "platform/time/VirtualClock.hpp"

#include "ApplicationMain.hpp"
#include "GameHost.hpp"
#include "Main.hpp"
#include "tools/content/Demo.hpp"

namespace fs = std::filesystem;
using platform::Bytes;

namespace {

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

Bytes fileBytes(const fs::path& path) {
  auto bytes = platform::readFileBytes(path.string());
  if (!bytes) throw std::runtime_error("cannot read " + path.string());
  return *bytes;
}

// The files the start-up decodes before LOADING_OK: the pictures of the
// bundles it loads, the falling decoration of the first picture set and the
// two settings boards' pictures.
std::vector<Bytes> startupPictures(const fs::path& folder) {
  std::vector<Bytes> pictures;
  for (const auto& entry : fs::directory_iterator(folder / "lib")) {
    if (entry.path().extension() != ".zip") continue;
    const Bytes archive = fileBytes(entry.path());
    const auto bundle = platform::AssetBundle::fromBytes(archive);
    for (const auto& [name, bytes] : bundle.data()) {
      if (platform::toUtf8(name).ends_with(".png")) pictures.push_back(bytes);
    }
  }
  for (const char* file : {"data/img/1/rain.pdat", "data/settingBord.png", "data/settingChoice.png",
                           "data/settingBord_image.png", "data/settingChoice_image.png"}) {
    pictures.push_back(fileBytes(folder / file));
  }
  return pictures;
}

// --- The floor: each file into a new plain buffer of 8-bit B, G, R, A -------

void rawPng(const Bytes& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) std::abort();
  image.format = PNG_FORMAT_BGRA;
  auto* pixels = new uint8_t[PNG_IMAGE_SIZE(image)];
  if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) std::abort();
  benchmark::DoNotOptimize(pixels);  // kept, as a start-up keeps its pictures
}

void rawJpeg(const Bytes& bytes) {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  const size_t stride = size_t(info.output_width) * 4;
  auto* pixels = new uint8_t[stride * info.output_height];
  std::vector<JSAMPROW> rows(info.output_height);
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = pixels + y * stride;
  while (info.output_scanline < info.output_height) {
    jpeg_read_scanlines(&info, rows.data() + info.output_scanline, info.output_height - info.output_scanline);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  benchmark::DoNotOptimize(pixels);
}

void rawDecode(const std::vector<Bytes>& pictures) {
  for (const Bytes& bytes : pictures) {
    if (bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
      rawJpeg(bytes);
    } else {
      rawPng(bytes);
    }
  }
}

void fromBytes(const std::vector<Bytes>& pictures) {
  static std::vector<std::shared_ptr<platform::BitmapData>> kept;
  for (const Bytes& bytes : pictures) {
    kept.push_back(platform::BitmapData::fromBytes(bytes));
    if (kept.back()->width() == 0) std::abort();
  }
}

// --- The start-up --------------------------------------------------------------

// The test driver's headless window and virtual clock; the loop ends at the
// pass that reaches LOADING_OK.
class StartupHost : public GameHost {
 public:
  explicit StartupHost(double start) : start_(start) {}

  std::unique_ptr<platform::Clock> makeClock() override { return std::make_unique<platform::VirtualClock>(); }
  void createWindow(const platform::WindowAttributes& attributes, platform::Application& application) override {
    window_ = std::make_unique<platform::HeadlessWindow>(attributes, false);
    window_->stage().addChild(std::make_shared<platform::MovieClip>());
    window_->attach(application);
  }
  platform::Stage& stage() override { return window_->stage(); }
  int exec(platform::Application& application) override {
    for (int pass = 0; pass < 100000; ++pass) {
      application.runPass();
      audio_.advance(1000.0 / application.frameRate());
      if (loadingOk()) {
        seconds_ = cpuSeconds() - start_;
        return 0;
      }
    }
    return 1;
  }
  double seconds() const { return seconds_; }

 private:
  bool loadingOk() {
    const auto root = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(window_->stage().getChildAt(0));
    if (!root || root->numChildren() == 0) return false;
    const auto main = std::dynamic_pointer_cast<Main>(root->getChildAt(0));
    return main && main->stageF == STAGE_F::LOADING_OK;
  }

  double start_;
  double seconds_ = -1;
  std::unique_ptr<platform::HeadlessWindow> window_;
  platform::SilentAudioOutput audio_;
};

// --- Measuring in a fresh process --------------------------------------------------

constexpr const char* childFlag = "--measure-in-child";

// The child: measures one thing in the working folder and writes its CPU
// seconds (negative when it failed) to the pipe it was given as standard
// output; the game's traces go nowhere.
int measureInChild(const std::string& what, const fs::path& folder) {
  const int result = dup(STDOUT_FILENO);
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  double seconds = -1;
  if (what == "startup") {
    fs::current_path(folder);
    StartupHost host(cpuSeconds());
    ApplicationMain::host = &host;
    if (ApplicationMain::main() == 0) seconds = host.seconds();
  } else {
    const auto pictures = startupPictures(folder);
    const double start = cpuSeconds();
    if (what == "raw") rawDecode(pictures);
    if (what == "fromBytes") fromBytes(pictures);
    seconds = cpuSeconds() - start;
  }
  const std::string text = std::to_string(seconds) + "\n";
  (void)!write(result, text.data(), text.size());
  std::fflush(nullptr);
  _exit(0);  // no teardown: it is not measured
}

fs::path& demoFolder() {
  static fs::path folder;
  return folder;
}

// Runs this program again to measure one thing; its CPU seconds, or a
// negative number.
double measured(const char* what) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
    const std::string folder = demoFolder().string();
    const char* arguments[] = {"startup_bench", childFlag, what, folder.c_str(), nullptr};
    execv("/proc/self/exe", const_cast<char* const*>(arguments));
    _exit(127);
  }
  close(ends[1]);
  std::string text;
  char buffer[64];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(got));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
  return std::stod(text);
}

void measureAgainstRaw(benchmark::State& state, const char* what) {
  double total = 0, raw = 0;
  bool rawFirst = false;
  for (auto _ : state) {
    // Which process runs first changes what the other finds in memory and
    // caches: take turns.
    rawFirst = !rawFirst;
    const double first = measured(rawFirst ? "raw" : what);
    const double second = measured(rawFirst ? what : "raw");
    const double seconds = rawFirst ? second : first;
    const double rawSeconds = rawFirst ? first : second;
    if (seconds < 0 || rawSeconds < 0) {
      state.SkipWithError("the measuring process failed");
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
    raw += rawSeconds;
  }
  state.counters["per_raw_decode"] = total / raw;
}

void RawDecode(benchmark::State& state) {
  for (auto _ : state) {
    const double seconds = measured("raw");
    if (seconds < 0) {
      state.SkipWithError("the measuring process failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void FromBytes(benchmark::State& state) { measureAgainstRaw(state, "fromBytes"); }
void StartupToLoadingOk(benchmark::State& state) { measureAgainstRaw(state, "startup"); }

BENCHMARK(RawDecode)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(FromBytes)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(StartupToLoadingOk)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], childFlag) == 0) return measureInChild(argv[2], argv[3]);

  const fs::path folder = fs::temp_directory_path() / ("zarvo-startup-bench-" + std::to_string(::getpid()));
  content::DemoOptions options;
  options.cacheFolder = fs::temp_directory_path() / "zarvo-startup-bench-cache";
  options.pruneCache = false;
  content::buildDemo(fs::path(ZARVO_SOURCE_ROOT) / "demo", folder, options);
  demoFolder() = folder;

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
