#include "platform/app/SystemMessageBox.hpp"

#include <windows.h>

#include "platform/core/SystemText_windows.hpp"

namespace platform {

// The plain Windows box, which needs no SDL and no window of the game's:
// it still shows when the error came before the window or from it.
bool showNativeErrorBox(const std::string& caption, const std::string& text) {
  return MessageBoxA(nullptr, codePageFromUtf8(text).c_str(), codePageFromUtf8(caption).c_str(), MB_OK) != 0;
}

}  // namespace platform
