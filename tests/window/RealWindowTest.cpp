// The real window under a private X server: the viewer opens its window and
// shows its still scene; the frame read back from the window must equal the
// headless drawing of the same scene, pixel for pixel.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ViewerScene.hpp"
#include "platform/app/HeadlessWindow.hpp"

// Last: the X headers define names that clash with ours.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int width = 320, height = 240;

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = folders.find(':', start);
    const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = folder + "/" + name;
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// Reads one line from a pipe, waiting at most `seconds` for it.
std::string readLine(int fd, int seconds) {
  std::string line;
  for (int waited = 0; waited < seconds * 10;) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) {
      ++waited;
      continue;
    }
    char c;
    if (::read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line.push_back(c);
  }
  return line;
}

// A child process with a pipe from its standard output; ended when dropped.
struct Child {
  pid_t pid = -1;
  int output = -1;

  Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int extraFd = -1) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      const int target = extraFd >= 0 ? extraFd : STDOUT_FILENO;
      ::close(pipeFds[0]);
      ::dup2(pipeFds[1], target);
      if (pipeFds[1] != target) ::close(pipeFds[1]);
      for (const std::string& variable : environment) ::putenv(const_cast<char*>(variable.c_str()));
      std::vector<char*> argv;
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    output = pipeFds[0];
  }
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    if (output >= 0) ::close(output);
  }
};

// The still scene drawn without a window.
std::shared_ptr<platform::BitmapData> headlessFrame() {
  platform::WindowAttributes attributes;
  attributes.width = width;
  attributes.height = height;
  platform::HeadlessWindow window(attributes);
  viewer::buildStillScene(window.stage());
  return window.renderFrame().clone();
}

// The window's pixels as the X server holds them, as 0xRRGGBB.
std::vector<uint32_t> windowPixels(Display* display, Window id) {
  XImage* image = XGetImage(display, id, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<uint32_t> pixels(size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
  XDestroyImage(image);
  return pixels;
}

}  // namespace

TEST(RealWindow, TheWindowShowsWhatTheHeadlessBackendDraws) {
  const std::string xvfb = findProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed, so no real window can be opened here";

  // Xvfb picks a free display itself and tells its number through fd 3.
  Child server({xvfb, "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp"}, {}, 3);
  const std::string number = readLine(server.output, 20);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  const std::string displayName = ":" + number;

  const std::string viewerProgram = std::string(ZARVO_BINARY_ROOT) + "tools/viewer/zarvo-viewer";
  Child program({viewerProgram, "--still", "--window-hardware=false", "--window-width=" + std::to_string(width),
                 "--window-height=" + std::to_string(height)},
                {"DISPLAY=" + displayName});
  const std::string announced = readLine(program.output, 30);
  ASSERT_EQ(announced.rfind("window ", 0), 0u) << "the viewer did not show its window: '" << announced << "'";
  const Window id = std::stoul(announced.substr(7));

  Display* display = XOpenDisplay(displayName.c_str());
  ASSERT_NE(display, nullptr);
  const auto expected = headlessFrame();
  // The window is read until the server shows the frame, for at most a while.
  std::vector<uint32_t> shown;
  size_t mismatches = 0, first = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    shown = windowPixels(display, id);
    mismatches = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      const uint32_t want = expected->getPixel32(int(i % width), int(i / width)) & 0xFFFFFF;
      if (shown[i] != want && mismatches++ == 0) first = i;
    }
    if (!shown.empty() && mismatches == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(display);
  ASSERT_EQ(shown.size(), size_t(width) * height);
  EXPECT_EQ(mismatches, 0u) << "first difference at (" << first % width << ", " << first / width << "): window 0x"
                            << std::hex << shown[first] << ", headless 0x"
                            << (expected->getPixel32(int(first % width), int(first / width)) & 0xFFFFFF);
}
