#pragma once
// The game as the fuzz targets of its readers play it: a small whole game
// (content::writeMinimalGame) in a temporary working folder, the asset
// tables filled as the start-up fills them, every library loaded once, and
// an application on the virtual clock. Made once per process; each input
// then gets a new stage (no window) with a new Main on it, since Main, like
// the game, never takes its listeners off the stage.
//
// The game's traces go to standard output: run the targets with
// -close_fd_mask=1.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Application.hpp"
#include "platform/assets/AssetDecoders.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/bundle/BundleSupport.hpp"
#include "platform/core/PassQueue.hpp"
#include "platform/core/String.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/SimpleButton.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/Event.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/media/Sound.hpp"
#include "platform/text/Font.hpp"
#include "platform/time/VirtualClock.hpp"
#include "tools/content/Picture.hpp"
#include "tools/content/WorkingFolder.hpp"

#include "ApplicationMain.hpp"
#include "DocumentClass.hpp"
#include "Main.hpp"
#include "ManifestResources.hpp"
#include "MyEvent.hpp"
#include "MyQuestion.hpp"
#include "STAGE_F.hpp"
#include "StoryText.hpp"

namespace fuzzgame {

class Game {
 public:
  static Game& get() {
    static Game game;
    return game;
  }

  void passes(int count) { application_->runPasses(count); }

  // Replaces a file of the working folder (the game reads its data files
  // anew each time).
  void write(const std::string& path, std::string_view bytes) {
    std::ofstream(folder_ / path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The start-up's last step on a new stage: Main's construction, the
  // first layout, and the passes that deliver the library loads (Main's
  // init runs in the last of them, and the loading screen's click prompt
  // shows). A game error (platform::Error) leaves the game half made, and
  // stop() still takes it down.
  //
  // The libraries are loaded already, and a loaded library's load completes
  // at once: Main's chain of loads runs to its end (init, and LOADING_OK)
  // inside its construction, which then enters the loading scene, where the
  // game stays. The game's own loads complete on later passes, after it, and
  // leave the loading scene for LOADING_OK: with `pastLoading` so does this
  // game, and play() comes into the story.
  Main& start(bool pastLoading = false) {
    stage_ = std::make_unique<platform::Stage>(800, 600);
    root_ = std::make_shared<platform::MovieClip>();
    stage_->addChild(root_);
    document_ = DocumentClass::create(*root_);
    platform::Event resize(platform::Event::RESIZE);
    stage_->dispatchEvent(resize);
    passes(6);
    if (pastLoading && document_->StageButton && document_->stageF == STAGE_F::LOADING) document_->SecneLoading_ok();
    return *document_;
  }

  // The right click that shows the main settings board.
  void rightClick() {
    platform::MouseEvent event(platform::MouseEvent::RIGHT_CLICK);
    stage_->dispatchEvent(event);
  }

  // Drops what the input left pending, then the game and its stage.
  void stop() {
    platform::PassQueue::clear();
    document_.reset();
    root_.reset();
    stage_.reset();
  }

  // A mouse event as the platform gives one: only to a button that shows,
  // inside containers that show.
  static bool press(platform::SimpleButton* button, const platform::String& type = platform::MouseEvent::MOUSE_UP) {
    if (!button) return false;
    for (const platform::DisplayObject* object = button; object; object = object->parent()) {
      if (!object->visible()) return false;
    }
    platform::MouseEvent event(type);
    button->dispatchEvent(event);
    return true;
  }

  // Plays on as a player would, for at most `steps` steps: a click on the
  // stage button while it shows (loading prompt, opening, title, the story's
  // pages), an answer while a question is asked (each in turn), otherwise a
  // few passes for the effects and the answer-time bar. Stops at the end.
  void play(Main& main, int steps) {
    if (!main.StageButton) return;  // Main stopped at the information file
    for (int step = 0; step < steps && main.stageF != STAGE_F::END; ++step) {
      if (press(main.StageButton.get())) {
        passes(1);
        continue;
      }
      MyQuestion* question = main.myEvent ? main.myEvent->myQuest.get() : nullptr;
      if (question && question->visible() && question->QstMax > 0) {
        press(question->QstButton[static_cast<std::size_t>(step % question->QstMax)].get());
        passes(1);
        continue;
      }
      passes(10);
    }
  }

 private:
  Game() {
    folder_ = std::filesystem::temp_directory_path() / ("zarvo-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    content::WorkingFolder folder(folder_);
    // A small stage: every input draws the pictures of the stage's size
    // (the stage button's hit area, the story's background) anew.
    content::MinimalGame small;
    small.information = R"({"width": 160, "height": 120,
      "image_x": 0, "image_y": 0, "image_width": 160, "image_height": 120,
      "text_x": 8, "text_y": 86, "text_width": 144, "text_height": 28,
      "text_size": 12, "qst_x": 50, "qst_y": 30, "qst_max": 3, "bar_x": 28, "bar_y": 78})";
    content::writeMinimalGame(folder, small);
    addDemoPictures(folder);
    std::filesystem::current_path(folder_);
    // Exit handlers run after the game itself is destroyed: they remove the
    // folder by a copy of its path that is never destroyed. Windows removes
    // no folder that a process is in, so the handler leaves it first; and
    // nothing may throw at exit.
    static const auto* kept = new std::filesystem::path(folder_);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::current_path(kept->parent_path(), ignored);
      std::filesystem::remove_all(*kept, ignored);
    });

    application_ = std::make_unique<platform::Application>(std::make_unique<platform::VirtualClock>());
    ApplicationMain::installAssetDecoders();
    ManifestResources::init(std::nullopt);
    // Every library once, as the preloader and the first Main load them.
    for (const char16_t* name : {u"loading", u"default", u"GameStage", u"QuestButton", u"Bar", u"Bar_back"}) {
      platform::Assets::loadLibrary(name);
    }
    passes(4);
  }

  // The event pictures that the demo's story names (records "<event>_img"
  // and ">move:a:b" pages), so that the seed story plays on past its first
  // event: a picture that cannot be read stops the game.
  static void addDemoPictures(content::WorkingFolder& folder) {
    std::ifstream file(std::string(ZARVO_SOURCE_ROOT) + "demo/all.dat", std::ios::binary);
    const std::string story((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<platform::String> names;
    for (const StoryText::Record& record : StoryText::records(platform::fromUtf8(story))) {
      if (record.key.size() > 4 && record.key.ends_with(u"_img") && record.value) names.push_back(*record.value);
      for (const StoryText::Page& page : StoryText::pages(record.value)) {
        const StoryText::Command command = StoryText::command(platform::trim(page.text));
        if (command.kind != StoryText::Command::Kind::move) continue;
        names.push_back(command.from);
        names.push_back(command.to);
      }
    }
    for (const auto& name : names) {
      for (const char* set : {"0", "1"})
        folder.picture(std::string("data/img/") + set + "/" + platform::toUtf8(name) + ".pdat",
                       content::solidPng(16, 16, 0xFF6688AA));
    }
  }

  std::filesystem::path folder_;
  std::unique_ptr<platform::Application> application_;
  std::unique_ptr<platform::Stage> stage_;
  std::shared_ptr<platform::MovieClip> root_;
  std::shared_ptr<DocumentClass> document_;
};

}  // namespace fuzzgame
