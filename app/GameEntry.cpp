/*
 * Runs the game under runGuarded with a local SDL host, which ApplicationMain reaches through its
 * static pointer while this call lasts.
 */
#include "GameEntry.hpp"

#include "platform/core/FatalError.hpp"

#include "ApplicationMain.hpp"
#include "SdlHost.hpp"

int runGame(std::vector<std::string> arguments) {
  return platform::runGuarded([&] {
    SdlHost host;
    ApplicationMain::arguments = std::move(arguments);
    ApplicationMain::host = &host;
    return ApplicationMain::main();
  });
}
