/*
 * Plays the demo through headless, from the first pass to the end of the ending, reporting each
 * pass to a listener. play moves into the working folder, makes this object ApplicationMain's host
 * and runs the game's main. The host's methods supply a virtual clock and a headless window
 * holding a root clip. exec runs one pass at a time: before each pass, steer queues clicks chosen
 * by the scene that sceneOf read after the previous pass and by how long that scene has lasted. A
 * run that never reaches the end throws.
 */
#include "DemoPlaythrough.hpp"

#include <unistd.h>

#include <ctime>
#include <stdexcept>

#include "platform/pixels/DecodedPictures.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/time/VirtualClock.hpp"
#include "tools/content/Demo.hpp"

#include "ApplicationMain.hpp"
#include "Main.hpp"
#include "MyEvent.hpp"
#include "MyEffect.hpp"
#include "MyImage.hpp"
#include "MyQuestion.hpp"
#include "SettingBorad.hpp"

namespace scenes {

// Processor time of the calling thread only, so a pass's figure leaves out time spent waiting on
// other threads.
double threadNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

std::filesystem::path demoFolder(const std::filesystem::path& folder) {
  // A folder without a manifest is taken as not built yet.
  if (!std::filesystem::exists(folder / "manifest")) {
    // Built aside and moved in whole, so that runs started together never
    // see half a folder: the first move wins and the others drop theirs.
    const std::filesystem::path aside = folder.string() + ".building-" + std::to_string(getpid());
    content::DemoOptions options;
    options.threads = 2;
    content::buildDemo(std::filesystem::path(ZARVO_SOURCE_ROOT) / "demo", aside, options);
    std::error_code failed;
    std::filesystem::create_directories(folder.parent_path(), failed);
    // Renaming onto a folder that another run has already moved in fails, and that run's copy is
    // kept.
    std::filesystem::rename(aside, folder, failed);
    if (failed) std::filesystem::remove_all(aside, failed);
  }
  return folder;
}

// Names the scene that steer acts on. Before the stage flag is set the game counts as loading, and
// so does any flag value the switch does not list.
std::string sceneOf(const Main& main) {
  if (!main.stageF) return "loading";
  switch (*main.stageF) {
    case STAGE_F::LOADING:
    case STAGE_F::LOADING_OK:
      return "loading";
    case STAGE_F::OPENING:
      return "opening";
    case STAGE_F::TITLE:
      return main.mySettingBorad && main.mySettingBorad->visible() ? "title+board" : "title";
    case STAGE_F::EVENT: {
      const MyEvent& event = *main.myEvent;
      // A running fade-out is tested first, so a fade that passes over a question or a page
      // reports as a cross-fade.
      if (event.myImage->visible() && event.myImage->myEffect_fadeout->myTimer.running()) return "cross-fade";
      if (event.myQuest->visible()) return "question";
      return event.showF ? "typing" : "shown";
    }
    case STAGE_F::ENDING:
      return "ending";
    case STAGE_F::END:
      return "end";
  }
  return "loading";
}

DemoPlaythrough::DemoPlaythrough(PlaythroughOptions options, PassListener onPass)
    : options_(options), onPass_(std::move(onPass)) {}

// The arguments are cleared, so the game starts as if from an empty command line.
int DemoPlaythrough::play(const std::filesystem::path& workingFolder) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(workingFolder);
  ApplicationMain::arguments = {};
  ApplicationMain::host = this;
  const int code = ApplicationMain::main();
  std::filesystem::current_path(previous);
  return code;
}

std::unique_ptr<platform::Clock> DemoPlaythrough::makeClock() { return std::make_unique<platform::VirtualClock>(); }

void DemoPlaythrough::createWindow(const platform::WindowAttributes& attributes, platform::Application& application) {
  window_ = std::make_unique<platform::HeadlessWindow>(attributes, true);
  // This must be child 0 of the stage, because findMain looks for the game only among that clip's
  // children.
  window_->stage().addChild(std::make_shared<platform::MovieClip>());  // the root clip
  window_->attach(application);
}

// Returns null until a Main under the root clip has its myStage set.
Main* DemoPlaythrough::findMain() const {
  if (window_->stage().numChildren() == 0) return nullptr;
  auto root = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(window_->stage().getChildAt(0));
  if (!root) return nullptr;
  for (int i = 0; i < root->numChildren(); ++i) {
    if (auto* main = dynamic_cast<Main*>(root->getChildAt(i).get()); main && main->myStage) return main;
  }
  return nullptr;
}

// The clicks land at the window's centre. On the title, titleStep_ goes 0 to 1 with a right click
// after holdPasses passes, opening the board; 1 to 2 with a second right click once the board has
// been held as long; then a left click on the third pass back on the plain title.
void DemoPlaythrough::steer(const std::string& scene) {
  const double x = window_->width() / 2.0, y = window_->height() / 2.0;
  const auto click = [&] {
    window_->queueMouseDown(x, y);
    window_->queueMouseUp(x, y);
  };
  const auto rightClick = [&] {
    window_->queueMouseDown(x, y, platform::Window::Button::Right);
    window_->queueMouseUp(x, y, platform::Window::Button::Right);
  };
  if (scene == "loading" || scene == "opening") {
    // During loading and the opening, one click every 20 passes: the 20th, the 40th and so on of
    // the scene.
    if (passesInScene_ % 20 == 19) click();
  } else if (scene == "title") {
    if (titleStep_ == 0 && passesInScene_ >= options_.holdPasses) {
      rightClick();
      titleStep_ = 1;
    } else if (titleStep_ == 2 && passesInScene_ == 2) {
      click();
    }
  } else if (scene == "title+board") {
    if (titleStep_ == 1 && passesInScene_ >= options_.holdPasses) {
      rightClick();
      titleStep_ = 2;
    }
  } else if (scene == "typing") {
    if (passesInScene_ == options_.typingPasses) click();
  } else if (scene == "shown") {
    // A page that waits for a click after a command is shown as well, so
    // the count starts again after every click.
    if (passesInScene_ >= options_.shownPasses) {
      click();
      // The -1 becomes 0 when exec counts this pass, since the scene has not changed.
      passesInScene_ = -1;
    }
  } else if (scene == "end") {
    if (passesInScene_ >= options_.holdPasses) ended_ = true;
  }
}

int DemoPlaythrough::exec(platform::Application& application) {
  // Milliseconds per pass: at 30 passes a second this is 33.33.
  const double passTime = 1000.0 / application.frameRate();
  for (long long pass = 1; pass <= options_.passLimit && !application.quitting() && !ended_; ++pass) {
    Main* main = findMain();
    // Done only once, on the first pass that finds Main.
    if (main && !sized_) {
      // The game sized the window to its stage when it started; the player's
      // window is another size, given from outside as a resize.
      sized_ = true;
      if (window_->width() != options_.width || window_->height() != options_.height) {
        window_->queueResize(options_.width, options_.height);
      }
    }
    // The clicks are queued before the pass, so that pass is the one that receives them.
    steer(lastScene_);
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = threadNanoseconds();
    application.runPass();
    const double processor = threadNanoseconds() - processorStart;
    const auto end = std::chrono::steady_clock::now();
    // The real window waits for the next pass here: the pictures decoded
    // ahead get that time, as far as they need it.
    platform::DecodedPictures::waitUntilIdle(start +
                                             std::chrono::microseconds(static_cast<long long>(passTime * 1000)));
    // Sound advances by exactly one pass's time, keeping pace with the virtual passes.
    audio_.advance(passTime);
    main = findMain();
    const std::string scene = main ? sceneOf(*main) : "loading";
    // The count starts again at 0 on the first pass of each new scene.
    passesInScene_ = scene == lastScene_ ? passesInScene_ + 1 : 0;
    lastScene_ = scene;
    if (onPass_) {
      onPass_(PassInfo{pass, scene, std::chrono::duration<double, std::nano>(end - start).count(), processor,
                       window_.get()});
    }
  }
  // Reached when the pass limit ran out or the application quit before the end scene had been held
  // for holdPasses passes.
  if (!ended_) throw std::runtime_error("the playthrough did not reach the end of the ending");
  return application.exitCode();
}

}  // namespace scenes
