// The real window under a private X server: the viewer opens its window and
// shows its still scene; the frame read back from the window must equal the
// headless drawing of the same scene, pixel for pixel, on every way frames
// reach the screen. After one small change the window shows the changed
// scene (only the changed part was sent), and passes that change nothing
// draw no frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ViewerScene.hpp"
#include "platform/app/HeadlessWindow.hpp"

#include "XServer.hpp"

namespace {

constexpr int width = 320, height = 240;

// The still scene drawn without a window, moved once when asked.
std::shared_ptr<platform::BitmapData> headlessFrame(bool moved) {
  platform::WindowAttributes attributes;
  attributes.width = width;
  attributes.height = height;
  platform::HeadlessWindow window(attributes);
  const viewer::ViewerScene scene = viewer::buildStillScene(window.stage());
  if (moved) viewer::moveTinted(scene);
  return window.renderFrame().clone();
}

// Reads the window until it shows the expected frame, for at most a while;
// gives the number of pixels that still differ.
size_t differencesFrom(Display* display, ::Window id, const platform::BitmapData& expected, std::string* where) {
  std::vector<uint32_t> shown;
  size_t mismatches = 0, first = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    shown = xtest::windowPixels(display, id, width, height);
    mismatches = shown.empty() ? size_t(width) * height : 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      const uint32_t want = expected.getPixel32(int(i % width), int(i / width)) & 0xFFFFFF;
      if (shown[i] != want && mismatches++ == 0) first = i;
    }
    if (mismatches == 0) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!shown.empty()) {
    char text[160];
    std::snprintf(text, sizeof text, "first difference at (%zu, %zu): window 0x%06x, headless 0x%06x", first % width,
                  first / width, shown[first], expected.getPixel32(int(first % width), int(first / width)) & 0xFFFFFF);
    *where = text;
  }
  return mismatches;
}

struct Way {
  const char* what;
  std::vector<std::string> arguments;
};

}  // namespace

TEST(RealWindow, TheWindowShowsWhatTheHeadlessBackendDrawsAndOnlyDrawsChanges) {
  const std::string xvfb = xtest::findProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed, so no real window can be opened here";
  const auto still = headlessFrame(false);
  const auto moved = headlessFrame(true);

  const Way ways[] = {
      {"the platform's choice", {}},
      {"no hardware rendering", {"--window-hardware=false"}},
      {"the window surface", {"--window-type=software"}},
      {"the accelerated renderer", {"--window-type=opengl"}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    xtest::XServer server(xvfb);
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";

    const std::string viewerProgram = std::string(ZARVO_BINARY_ROOT) + "tools/viewer/zarvo-viewer";
    std::vector<std::string> arguments = {viewerProgram,
                                          "--still",
                                          "--change-at",
                                          "90",
                                          "--passes",
                                          "120",
                                          "--window-width=" + std::to_string(width),
                                          "--window-height=" + std::to_string(height)};
    arguments.insert(arguments.end(), way.arguments.begin(), way.arguments.end());
    std::vector<std::string> environment = {"DISPLAY=" + server.display};
    if (way.arguments == std::vector<std::string>{"--window-type=opengl"}) {
      // Mesa's software GL driver, which SDL loads and unloads again, leaves
      // two small blocks behind that no stack can name once it is gone; the
      // same viewer is checked for leaks in the other ways of showing frames.
      const char* options = std::getenv("ASAN_OPTIONS");
      environment.push_back(std::string("ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0");
    }
    xtest::Child program(arguments, environment);
    const std::string announced = xtest::readLine(program.output, 30);
    ASSERT_EQ(announced.rfind("window ", 0), 0u) << "the viewer did not show its window: '" << announced << "'";
    const ::Window id = std::stoul(announced.substr(7));

    Display* display = XOpenDisplay(server.display.c_str());
    ASSERT_NE(display, nullptr);
    std::string where;
    EXPECT_EQ(differencesFrom(display, id, *still, &where), 0u) << where;

    EXPECT_EQ(xtest::readLine(program.output, 30), "changed");
    EXPECT_EQ(differencesFrom(display, id, *moved, &where), 0u) << "after the change: " << where;
    XCloseDisplay(display);

    // 120 passes: the first frame and the changed one, nothing in between.
    EXPECT_EQ(xtest::readLine(program.output, 30), "frames 2");
    EXPECT_EQ(program.wait(10), 0);
  }
}
