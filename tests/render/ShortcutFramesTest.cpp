// The demo played to its ending at 800 x 600 and in a 1920 x 1080 window:
// at chosen passes of every scene the frame drawn with the drawing shortcuts
// is drawn again without them and must be the same byte for byte, and no
// picture on the stage has a pixel outside its painted area. And the demo
// played twice from nothing in windows of six sizes, once with every
// shortcut and once with none: every pass shows the same frame.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "DemoPlaythrough.hpp"
#include "platform/core/RandomSeed.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/pixels/Painting.hpp"
#include "platform/display/SimpleButton.hpp"

using namespace platform;

namespace {

std::vector<uint8_t> bytesOf(const BitmapData& frame) {
  cairo_surface_flush(frame.surface());
  const auto* data = cairo_image_surface_get_data(frame.surface());
  return std::vector<uint8_t>(data, data + size_t(cairo_image_surface_get_stride(frame.surface())) * frame.height());
}

int strayPixels(const BitmapData& picture) {
  cairo_surface_flush(picture.surface());
  const cairo_region_t* area = picture.paintedArea();
  const auto* data = cairo_image_surface_get_data(picture.surface());
  const int stride = cairo_image_surface_get_stride(picture.surface());
  int stray = 0;
  for (int y = 0; y < picture.height(); ++y) {
    const auto* line = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < picture.width(); ++x) stray += line[x] != 0 && !cairo_region_contains_point(area, x, y);
  }
  return stray;
}

int strayPixelsUnder(const DisplayObject& object) {
  int stray = 0;
  if (const auto* bitmap = dynamic_cast<const Bitmap*>(&object); bitmap && bitmap->bitmapData()) {
    stray += strayPixels(*bitmap->bitmapData());
  }
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
    for (int i = 0; i < container->numChildren(); ++i) stray += strayPixelsUnder(*container->getChildAt(i));
  }
  return stray;
}

// Plays in a child process (the game runs once a process) and gives one line
// per compared pass: "scene pass same stray".
std::vector<std::string> playAndCompare(int width, int height) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    if (!std::freopen("/dev/null", "w", stdout)) _exit(3);
    FILE* out = fdopen(ends[1], "w");
    scenes::PlaythroughOptions options;
    options.width = width;
    options.height = height;
    options.holdPasses = 8;
    options.shownPasses = 3;
    options.typingPasses = 12;
    std::map<std::string, int> seen;
    std::string last;
    scenes::DemoPlaythrough playthrough(options, [&](const scenes::PassInfo& pass) {
      // The first passes of every scene as it comes, then every 60th.
      const int inScene = pass.scene == last ? seen[pass.scene + "#"]++ : (seen[pass.scene + "#"] = 0);
      last = pass.scene;
      if (inScene > 1 && inScene % 60 != 0) return;
      const auto fast = bytesOf(*pass.window->lastFrame());
      setDrawingShortcuts(false);
      const auto plain = bytesOf(pass.window->renderFrame());
      setDrawingShortcuts(true);
      std::fprintf(out, "%s %lld %d %d\n", pass.scene.c_str(), pass.pass, fast == plain ? 1 : 0,
                   strayPixelsUnder(pass.window->stage()));
    });
    int code = 4;
    try {
      code = playthrough.play(scenes::demoFolder(ZARVO_TEST_DEMO_FOLDER));
    } catch (const std::exception& error) {
      std::fprintf(out, "error %s\n", error.what());
    }
    std::fclose(out);
    _exit(code == 0 ? 0 : 4);
  }
  close(ends[1]);
  FILE* in = fdopen(ends[0], "r");
  std::vector<std::string> lines;
  char line[512];
  while (std::fgets(line, sizeof line, in)) lines.emplace_back(line, std::strcspn(line, "\n"));
  std::fclose(in);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (lines.empty() ? "" : lines.back());
  return lines;
}

class ShortcutFrames : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ShortcutFrames, AreTheFramesDrawnWithoutShortcutsInEveryScene) {
  const auto [width, height] = GetParam();
  const auto lines = playAndCompare(width, height);
  std::map<std::string, int> compared;
  for (const auto& line : lines) {
    char scene[64];
    long long pass = 0;
    int same = 0, stray = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%63s %lld %d %d", scene, &pass, &same, &stray), 4) << line;
    EXPECT_EQ(same, 1) << "frame of pass " << pass << " (" << scene << ")";
    EXPECT_EQ(stray, 0) << "pixels outside a painted area at pass " << pass << " (" << scene << ")";
    ++compared[scene];
  }
  for (const char* scene : {"title", "title+board", "typing", "shown", "cross-fade", "question", "ending"}) {
    EXPECT_GE(compared[scene], 2) << scene;
  }
}

// Starts a child process that runs `body` (which gives its exit code),
// with `in` reading what it writes to `out`; the game runs once a process.
void startChild(const std::function<int(FILE* out)>& body, pid_t& child, FILE*& in) {
  int ends[2];
  if (pipe(ends) != 0) return;
  std::fflush(nullptr);
  child = fork();
  if (child == 0) {
    close(ends[0]);
    if (!std::freopen("/dev/null", "w", stdout)) _exit(3);
    FILE* out = fdopen(ends[1], "w");
    int code = 4;
    try {
      code = body(out);
    } catch (const std::exception& error) {
      std::fprintf(out, "error %s\n", error.what());
    }
    std::fclose(out);
    _exit(code == 0 ? 0 : 4);
  }
  close(ends[1]);
  in = fdopen(ends[0], "r");
}

std::vector<std::string> readAndWait(pid_t child, FILE* in) {
  std::vector<std::string> lines;
  char line[512];
  while (std::fgets(line, sizeof line, in)) lines.emplace_back(line, std::strcspn(line, "\n"));
  std::fclose(in);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (lines.empty() ? "" : lines.back());
  return lines;
}

// The frame's bytes folded into 64 bits, eight at a time.
uint64_t frameHash(const BitmapData& frame) {
  cairo_surface_flush(frame.surface());
  const auto* data = cairo_image_surface_get_data(frame.surface());
  const size_t size = size_t(cairo_image_surface_get_stride(frame.surface())) * frame.height();
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    hash = (hash ^ word) * 1099511628211ull;
    hash ^= hash >> 29;
  }
  return hash;
}

// One line a pass: "pass scene hash" of the frame the window shows.
std::function<int(FILE*)> playthroughWith(bool shortcuts, int width, int height) {
  return [=](FILE* out) {
    setDrawingShortcuts(shortcuts);
    fixRandomSeed(1);  // both plays see the same falling decoration
    scenes::PlaythroughOptions options;
    options.width = width;
    options.height = height;
    options.holdPasses = 8;
    options.shownPasses = 3;
    options.typingPasses = 12;
    long long hashedFrames = -1;
    uint64_t hash = 0;
    scenes::DemoPlaythrough playthrough(options, [&](const scenes::PassInfo& pass) {
      if (pass.window->framesDrawn() != hashedFrames) {
        hashedFrames = pass.window->framesDrawn();
        hash = frameHash(*pass.window->lastFrame());
      }
      std::fprintf(out, "%lld %s %016llx\n", pass.pass, pass.scene.c_str(), static_cast<unsigned long long>(hash));
    });
    return playthrough.play(scenes::demoFolder(ZARVO_TEST_DEMO_FOLDER));
  };
}

class DemoFromNothing : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(DemoFromNothing, ShowsTheFramesOfAPlainRedrawAtEveryPass) {
  const auto [width, height] = GetParam();
  pid_t fastChild = 0, plainChild = 0;
  FILE *fastIn = nullptr, *plainIn = nullptr;
  startChild(playthroughWith(true, width, height), fastChild, fastIn);
  startChild(playthroughWith(false, width, height), plainChild, plainIn);
  ASSERT_TRUE(fastIn && plainIn);
  // Both play at once; each pipe is read to its end in turn, which a
  // child's writes never outrun for long.
  std::vector<std::string> fast, plain;
  std::thread reader([&] { plain = readAndWait(plainChild, plainIn); });
  fast = readAndWait(fastChild, fastIn);
  reader.join();
  ASSERT_EQ(fast.size(), plain.size());
  ASSERT_GT(fast.size(), 100u);
  int differing = 0;
  std::string first;
  for (size_t i = 0; i < fast.size(); ++i) {
    if (fast[i] == plain[i]) continue;
    if (differing++ == 0) first = fast[i] + " against " + plain[i];
  }
  EXPECT_EQ(differing, 0) << "passes whose frames differ of " << fast.size() << ", the first: " << first;
}

INSTANTIATE_TEST_SUITE_P(Windows, DemoFromNothing,
                         testing::Values(std::make_pair(1000, 700), std::make_pair(600, 900), std::make_pair(1111, 777),
                                         std::make_pair(1280, 720), std::make_pair(1600, 900),
                                         std::make_pair(1920, 1080)),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

INSTANTIATE_TEST_SUITE_P(Windows, ShortcutFrames, testing::Values(std::make_pair(800, 600), std::make_pair(1920, 1080)),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
