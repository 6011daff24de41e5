#include "platform/core/ProgramFolder.hpp"

#include <windows.h>

#include "platform/core/SystemText_windows.hpp"

namespace platform {

std::optional<std::string> programFolder() {
  // The path may be longer than MAX_PATH: grow the buffer until it fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return std::nullopt;
  return utf8FromWide(path.substr(0, separator));
}

}  // namespace platform
