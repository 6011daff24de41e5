#pragma once
// What the real-window tests share: a private X server, programs run as
// children with a pipe from their standard output, and the pixels the
// server holds for a window.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Last: the X headers define names that clash with ours.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xtest {

inline std::string findProgram(const std::string& name) {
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
inline std::string readLine(int fd, int seconds) {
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

// Reads lines until one contains `text`; false after `seconds` or at the end.
inline bool waitForLine(int fd, const std::string& text, int seconds, std::string* seen = nullptr) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    const std::string line = readLine(fd, 1);
    if (seen && !line.empty()) *seen += line + "\n";
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// A child process with a pipe from its standard output (or from `extraFd`);
// ended when dropped.
struct Child {
  pid_t pid = -1;
  int output = -1;

  Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int extraFd = -1,
        const std::string& folder = {}) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      const int target = extraFd >= 0 ? extraFd : STDOUT_FILENO;
      ::close(pipeFds[0]);
      ::dup2(pipeFds[1], target);
      if (pipeFds[1] != target) ::close(pipeFds[1]);
      if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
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
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    if (output >= 0) ::close(output);
  }
  // Waits for the child's end and gives its exit status (-1 after `seconds`).
  int wait(int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }
};

// A private X server with one screen of the given size; empty display()
// when Xvfb did not start.
struct XServer {
  std::unique_ptr<Child> process;
  std::string display;

  explicit XServer(const std::string& xvfb, const std::string& screen = "640x480x24") {
    // Xvfb picks a free display itself and tells its number through fd 3.
    process = std::make_unique<Child>(
        std::vector<std::string>{xvfb, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"},
        std::vector<std::string>{}, 3);
    const std::string number = readLine(process->output, 20);
    if (!number.empty()) display = ":" + number;
  }
};

// A window's pixels as the X server holds them, as 0xRRGGBB, row by row.
inline std::vector<uint32_t> windowPixels(Display* display, ::Window id, int width, int height) {
  XImage* image = XGetImage(display, id, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<uint32_t> pixels(size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
  XDestroyImage(image);
  return pixels;
}

}  // namespace xtest
