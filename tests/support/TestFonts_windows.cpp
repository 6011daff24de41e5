#include "tests/text/TestFonts.hpp"

#include <filesystem>

#include <windows.h>

namespace testfonts {

// Windows has no fontconfig: Klee One SemiBold installed in the fonts folder,
// or, under Wine, Debian's copy seen through the drive that maps this
// machine's root.
std::string kleeOnePath() {
  static const std::string path = [] {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    std::error_code ignored;
    if (length > 0 && length < MAX_PATH) {
      const auto installed = std::filesystem::path(windows) / "Fonts" / "KleeOne-SemiBold.ttf";
      if (std::filesystem::exists(installed, ignored)) return installed.string();
    }
    const std::string debian = "Z:/usr/share/fonts/truetype/klee/KleeOne-SemiBold.ttf";
    return std::filesystem::exists(debian, ignored) ? debian : std::string();
  }();
  return path;
}

}  // namespace testfonts
