#pragma once
// The demo played in this process from its loading screen to its ending,
// through the real start-up and game classes on a headless window that draws
// a frame every pass (the frame the real window would present), on the
// virtual clock, with the sound mixed and dropped.
//
// The player clicks its way through and holds each scene for a while, so
// that every scene gets passes of its own: the title, the title with the
// settings board (a right click shows it, another hides it), each story page
// while it types and once it is shown, the cross-fades, the questions (their
// bar runs out), and the ending. Each pass is named after the scene it ends
// in (sceneOf).
//
// The game keeps process-wide state (the asset registry, the window of the
// moment), so a process plays the demo once.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/HeadlessWindow.hpp"
#include "platform/media/SilentAudioOutput.hpp"

#include "GameHost.hpp"

class Main;

namespace scenes {

struct PlaythroughOptions {
  int width = 800;  // the window; the stage is scaled into it and centred
  int height = 600;
  int holdPasses = 60;          // how long the title, the board and the ending are held
  int shownPasses = 15;         // how long a story page stays shown before the click
  int typingPasses = -1;        // a click after this many passes of typing; -1: none
  long long passLimit = 20000;  // a safety stop
};

struct PassInfo {
  long long pass = 0;
  std::string scene;
  double nanoseconds = 0;           // the pass's update and draw, elapsed
  double processorNanoseconds = 0;  // the same, the display thread's own time
  platform::HeadlessWindow* window = nullptr;
};

// The calling thread's processor time so far.
double threadNanoseconds();

// The working folder of the demo, built from demo/ into the folder (its
// generated files cached beside it) unless it is there already.
std::filesystem::path demoFolder(const std::filesystem::path& folder);

// What the player sees at the end of a pass: "loading", "opening", "title",
// "title+board", "typing", "shown", "cross-fade", "question", "ending" or
// "end" (the last picture, waiting for the click that goes back).
std::string sceneOf(const Main& main);

class DemoPlaythrough : public GameHost {
 public:
  using PassListener = std::function<void(const PassInfo&)>;
  DemoPlaythrough(PlaythroughOptions options, PassListener onPass);

  // Runs the game in the working folder (made the current directory) until
  // the ending has been held; the game's exit code.
  int play(const std::filesystem::path& workingFolder);

  std::unique_ptr<platform::Clock> makeClock() override;
  void createWindow(const platform::WindowAttributes& attributes, platform::Application& application) override;
  platform::Stage& stage() override { return window_->stage(); }
  int exec(platform::Application& application) override;

 private:
  Main* findMain() const;
  // The input of the coming pass, from the scene the last one ended in.
  void steer(const std::string& scene);

  PlaythroughOptions options_;
  PassListener onPass_;
  std::unique_ptr<platform::HeadlessWindow> window_;
  platform::SilentAudioOutput audio_;
  std::string lastScene_;
  int passesInScene_ = 0;
  int titleStep_ = 0;  // 0 plain, 1 board shown, 2 board hidden again
  bool sized_ = false;
  bool ended_ = false;
};

}  // namespace scenes
