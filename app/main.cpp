// zarvo: the game in a window. Run it from the working folder (the folder
// holding data/, lib/ and manifest/).

#include <string>
#include <vector>

#include "platform/core/FatalError.hpp"

#include "ApplicationMain.hpp"
#include "SdlHost.hpp"

int main(int argc, char** argv) {
  return platform::runGuarded([&] {
    SdlHost host;
    ApplicationMain::arguments.assign(argv + 1, argv + argc);
    ApplicationMain::host = &host;
    return ApplicationMain::main();
  });
}
