#include "platform/app/SystemMessageBox.hpp"

#include <algorithm>

#include <windows.h>

namespace platform {

namespace {
// Invalid UTF-8 shows as replacement characters, not as no text at all.
std::wstring shownText(const std::string& utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}
}  // namespace

// The plain Windows box, which needs no SDL and no window of the game's:
// it still shows when the error came before the window or from it. The wide
// box shows every character of a file name as it is; the narrow one would
// show "?" for all the system's code page lacks.
bool showNativeErrorBox(const std::string& caption, const std::string& text) {
  return MessageBoxW(nullptr, shownText(text).c_str(), shownText(caption).c_str(), MB_OK) != 0;
}

}  // namespace platform
