// The demo played from the loading screen through the story to an ending, as
// the test driver plays it, but with the sound on a device: SDL's audio
// thread (the dummy driver) pulls the mix while the display thread starts,
// changes and stops the music and the effects. Run under ThreadSanitizer by
// scripts/test-thread.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/FatalError.hpp"
#include "platform/media/SdlAudioOutput.hpp"
#include "tests/support/TestSystem.hpp"
#include "tests/support/TraceLines.hpp"

#include "ApplicationMain.hpp"
#include "HeadlessHost.hpp"
#include "PlayScript.hpp"

namespace {

namespace fs = std::filesystem;

TEST(DevicePlaythrough, TheDemoPlaysToAnEndingWithTheSoundOnItsOwnThread) {
  // In the test's own working folder, emptied before the game runs and not
  // after: the game's files are still open then, and Windows deletes no
  // open file.
  const fs::path folder = fs::absolute("device-playthrough-game");
  fs::remove_all(folder);
  ASSERT_EQ(testsystem::runProgram(ZARVO_CONTENT, {ZARVO_SOURCE_ROOT "demo", folder.string()}, {}, {}, {}), 0);
  const fs::path previous = fs::current_path();
  fs::current_path(folder);

  testsystem::setEnvironment("SDL_AUDIODRIVER", "dummy");
  auto device = platform::SdlAudioOutput::open();
  ASSERT_NE(device, nullptr) << "SDL's dummy audio driver should always open";
  std::string lines;
  for (int pass = 60; pass < 4000; pass += 12) lines += std::to_string(pass) + " click 400 300\n";

  tracelines::TraceCapture capture;
  int exitCode = 0;
  {
    HeadlessHost host(4000, PlayScript::parse(lines), {}, std::move(device));
    ApplicationMain::arguments.clear();
    ApplicationMain::host = &host;
    exitCode = platform::runGuarded([] { return ApplicationMain::main(); });
    ApplicationMain::host = nullptr;
  }
  const std::string traces = capture.text();
  testsystem::removeEnvironment("SDL_AUDIODRIVER");
  fs::current_path(previous);

  EXPECT_EQ(exitCode, 0);
  std::size_t at = 0;
  for (const char* step : {"[SecneLoading_ok]", "[SecneEventStart]", "[SecneEnding]", "[click]END"}) {
    at = traces.find(step, at);
    ASSERT_NE(at, std::string::npos) << step << " not traced";
  }
  EXPECT_EQ(traces.find("AnimeError"), std::string::npos);
}

}  // namespace
