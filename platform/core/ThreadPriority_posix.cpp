#include "platform/core/ThreadPriority.hpp"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::ThreadPriority {

namespace {

constexpr int lowest = 19;  // the nicest there is
constexpr int lowered = 10;

// Linux gives each thread a niceness of its own, reached by its thread id.
int threadId() { return static_cast<int>(syscall(SYS_gettid)); }

}  // namespace

void lowerThisThread() {
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId()));
  if (errno != 0) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(threadId()), std::min(now + lowered, lowest));
}

bool thisThreadIsLowered() {
  errno = 0;
  const int thread = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId()));
  const int program = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));  // its first thread's
  if (errno != 0) return false;
  return thread > program || thread == lowest;
}

}  // namespace platform::ThreadPriority
