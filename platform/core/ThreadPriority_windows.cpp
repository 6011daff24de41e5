/*
 * Lowers and checks the calling thread's priority with the Windows thread calls; a failed read
 * counts as not lowered.
 */
#include "platform/core/ThreadPriority.hpp"

#include <windows.h>

namespace platform::ThreadPriority {

void lowerThisThread() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }

bool thisThreadIsLowered() {
  const int priority = GetThreadPriority(GetCurrentThread());
  return priority != THREAD_PRIORITY_ERROR_RETURN && priority < THREAD_PRIORITY_NORMAL;
}

}  // namespace platform::ThreadPriority
