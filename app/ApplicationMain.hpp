#pragma once
// The start-up: builds the application, the asset tables, the window (with
// the "--window-" overrides of the command line), the preloader of "loading"
// and "default", and, once they have loaded, the document class on the stage.
//
// The process entry sets `arguments` and `host` and calls main(), which
// gives the exit code of the application loop.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/WindowAttributes.hpp"
#include "platform/core/String.hpp"
#include "platform/core/Value.hpp"
#include "platform/display/Stage.hpp"

#include "GameHost.hpp"

class ApplicationMain {
 public:
  static int main();
  // Runs the application; the loop's exit code.
  static int create(const std::optional<platform::Value>& config);
  // Puts the document class on the stage; called when the preload ends.
  static void start(platform::Stage& stage);
  // How pictures, fonts, sounds and bundles are read, for every asset load.
  static void installAssetDecoders();

  // The window attributes with their "context" record, as the game gives them.
  static platform::Value windowAttributes();
  // The window attributes of such a record, for the window; a field that is
  // missing or of the wrong kind keeps the platform's default.
  static platform::WindowAttributes toWindowAttributes(const platform::Value& record);

  // Process arguments, without the program's name.
  static inline std::vector<std::string> arguments;
  // What the game runs on; the entry sets it.
  static inline GameHost* host = nullptr;
  // The application's metadata, in order; nothing reads it back.
  static inline std::vector<std::pair<platform::String, platform::String>> meta;
};
