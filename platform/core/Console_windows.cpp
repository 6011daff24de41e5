#include "platform/core/Console.hpp"

#include <cstdio>

#include <windows.h>

namespace platform {

namespace {

// A redirected stream has a handle the process inherited; a window program
// started from a console has none.
bool hasStream(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void connectStandardOutput() {
  const bool out = hasStream(STD_OUTPUT_HANDLE);
  const bool error = hasStream(STD_ERROR_HANDLE);
  if (out && error) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started without a console
  if (!out) std::freopen("CONOUT$", "w", stdout);
  if (!error) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace platform
