// zarvo.exe: the game in a window, a Windows program without a console of
// its own. Run it from the working folder (double-clicking it in its folder
// does that).

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>
#include <shellapi.h>

#include "platform/app/SystemMessageBox.hpp"
#include "platform/core/Console.hpp"
#include "platform/core/FatalError.hpp"
#include "platform/core/SystemText_windows.hpp"

#include "GameEntry.hpp"

// Ask the drivers of machines with two graphics chips for the faster one.
extern "C" {
__declspec(dllexport) std::uint32_t NvOptimusEnablement = 1;
__declspec(dllexport) std::uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

namespace {

// The arguments as the user typed them, in UTF-8 (the narrow command line
// loses what the code page lacks).
std::vector<std::string> commandLineArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments.push_back(platform::utf8FromWide(wide[i]));
    LocalFree(wide);
  }
  return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  platform::connectStandardOutput();
  // A window program has no console to fall back on: every fatal error, even
  // one before the window exists, shows the box.
  platform::setFatalErrorPresenter(platform::showSystemErrorBox);
  return runGame(commandLineArguments());
}
