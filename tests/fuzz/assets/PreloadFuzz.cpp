// Any manifest of the "default" library, loaded as the start-up loads it:
// the preloader of "loading" (the bundle) and "default", which reads and
// decodes every picture, sound, font and text the manifest marks for
// preloading, in the small game of the content builder. It completes or
// fails with the load's error; it never crashes, hangs or grows without
// bound.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/app/Application.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/assets/Preloader.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/PassQueue.hpp"
#include "platform/time/VirtualClock.hpp"
#include "tools/content/WorkingFolder.hpp"

#include "ApplicationMain.hpp"
#include "ManifestResources.hpp"

namespace {

// The working folder and the application, once per process.
struct Game {
  Game() {
    folder = std::filesystem::temp_directory_path() / ("zarvo-fuzz-preload-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    content::WorkingFolder working(folder);
    content::writeMinimalGame(working);
    std::filesystem::current_path(folder);
    application = std::make_unique<platform::Application>(std::make_unique<platform::VirtualClock>());
  }
  ~Game() { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  std::unique_ptr<platform::Application> application;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Game game;
  std::ofstream(game.folder / "manifest/default.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Every library and cache forgotten: each input loads afresh.
  platform::Assets::reset();
  ApplicationMain::installAssetDecoders();
  ManifestResources::init(std::nullopt);
  {
    platform::Preloader preloader;
    bool ended = false;
    preloader.onComplete([&] { ended = true; });
    preloader.onError([&](const platform::Value&) { ended = true; });
    for (const auto& library : ManifestResources::preloadLibraries) preloader.addLibrary(library);
    for (const auto& name : ManifestResources::preloadLibraryNames) preloader.addLibraryName(name);
    try {
      preloader.load();
      for (int pass = 0; pass < 40 && !ended; ++pass) game.application->runPasses(1);
    } catch (const platform::Error&) {
    }
    // Nothing left that reports to the preloader.
    platform::PassQueue::clear();
  }
  platform::Assets::reset();
  return 0;
}
