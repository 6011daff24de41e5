#pragma once
// A story scene in a temporary working folder: the four clip libraries the
// scenario engine takes its clips from, the pictures it reads ("back" and
// whatever a test adds), a Main with its stage button and falling
// decoration, and an application on the virtual clock whose passes drive the
// typewriter, the answer-time bar and the picture effects.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/Application.hpp"
#include "platform/assets/AssetClasses.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/core/String.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/SimpleButton.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/text/Font.hpp"
#include "platform/time/VirtualClock.hpp"
#include "tests/text/TestFonts.hpp"

#include "Main.hpp"
#include "MyAnimation.hpp"
#include "MyBar.hpp"
#include "MyEvent.hpp"
#include "MyImage.hpp"
#include "MyKazari.hpp"
#include "MyQuestion.hpp"
#include "tests/game/TestFolder.hpp"
#include "tests/support/TraceLines.hpp"

namespace storyfixture {

namespace fs = std::filesystem;
using platform::String;

using testfonts::PenFont;

// A library whose root clip is made anew for every request.
class ClipLibrary : public platform::AssetLibrary {
 public:
  explicit ClipLibrary(std::function<std::shared_ptr<platform::MovieClip>()> make) : make_(std::move(make)) {}
  std::shared_ptr<platform::MovieClip> getMovieClip(const String& symbol) override {
    return symbol.empty() ? make_() : nullptr;
  }

 private:
  std::function<std::shared_ptr<platform::MovieClip>()> make_;
};

// A clip holding one opaque picture of the size.
inline std::shared_ptr<platform::MovieClip> pictureClip(int width, int height, uint32_t color) {
  auto clip = std::make_shared<platform::MovieClip>();
  clip->addChild(
      std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(width, height, true, color)));
  return clip;
}

// The scene frame: its first child, the picture holder, holds a drawing of
// its own; a border lies above the holder.
inline std::shared_ptr<platform::MovieClip> sceneFrame() {
  auto frame = std::make_shared<platform::MovieClip>();
  frame->addChild(pictureClip(800, 600, 0xFF102030));
  frame->getChildAt(0)->setName(u"holder");
  frame->addChild(pictureClip(800, 10, 0xFFFFFFFF));
  return frame;
}

// The layout the information file would give.
struct Layout {
  int image_x = 40, image_y = 30, image_width = 320, image_height = 240;
  int text_size = 22;
  uint32_t text_color = 0xFFFF0000;
  int text_x = 20, text_y = 400, text_width = 700, text_height = 150;
  std::optional<platform::Value> kazari_x, kazari_y, qst_max, qst_x, qst_y;
  std::optional<String> qst_type;
  std::optional<platform::Value> qst_text_size;
  std::optional<uint32_t> qst_text_color;
  std::optional<platform::Value> bar_x, bar_y;
};

class StoryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    folder = fs::temp_directory_path() / ("zarvo-story-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "data/img/0");
    fs::current_path(folder);

    platform::Assets::reset();
    platform::AssetClasses::clear();
    platform::Font::clearRegistry();
    // "default" serves the pen font by its id; sound ids are looked up there
    // too, so a missing sound is a traced error that names the id.
    ASSERT_FALSE(testfonts::kleeOnePath().empty()) << "fonts-klee is not installed";
    platform::Font::registerFont<PenFont>();
    platform::AssetClass penFont;
    penFont.font = [] { return std::make_shared<PenFont>(); };
    platform::AssetClasses::registerClass(u"__ASSET__data_ravokepen_ttf", penFont);
    auto defaults = std::make_shared<platform::AssetLibrary>();
    platform::AssetLibrary::Entry font;
    font.path = u"data/ravokePen.ttf";
    font.type = u"FONT";
    font.className = u"__ASSET__data_ravokepen_ttf";
    defaults->setEntry(u"data/ravokePen.ttf", font);
    platform::Assets::registerLibrary(u"default", defaults);
    platform::Assets::registerLibrary(u"GameStage", std::make_shared<ClipLibrary>(sceneFrame));
    platform::Assets::registerLibrary(u"QuestButton",
                                      std::make_shared<ClipLibrary>([] { return pictureClip(200, 40, 0xFF8080FF); }));
    platform::Assets::registerLibrary(u"Bar",
                                      std::make_shared<ClipLibrary>([] { return pictureClip(300, 8, 0xFFFF8000); }));
    platform::Assets::registerLibrary(u"Bar_back",
                                      std::make_shared<ClipLibrary>([] { return pictureClip(300, 8, 0xFF404040); }));

    app = std::make_unique<platform::Application>(std::make_unique<platform::VirtualClock>());
    main = std::make_shared<Main>();
    main->basic_width = 800;
    main->basic_height = 600;
    main->StageButton = std::make_shared<platform::SimpleButton>(
        nullptr, nullptr, nullptr,
        std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(800, 600, true, 0xFF000000)));
    main->myKazari = std::make_shared<MyKazari>(main.get(), nullptr);
    main->myAnimation = std::make_shared<MyAnimation>(main.get());
    for (const char* name : {"back", "goodend", "goodend_str", "badend", "badend_str"}) addPicture(name, 80, 60);
  }

  void TearDown() override {
    if (event) main->myEvent.reset();
    event.reset();
    main.reset();
    app.reset();
    platform::Assets::reset();
    platform::AssetClasses::clear();
    platform::Font::clearRegistry();
    fs::current_path(previous);
    testfolder::remove(folder);
  }

  // A picture of the current set, data/img/0/<name>.pdat; false when this
  // system cannot hold such a file name (Windows takes no ">").
  bool addPicture(const std::string& name, int width, int height, uint32_t color = 0xFF336699) {
    const platform::Bytes png = platform::BitmapData(width, height, true, color).encodePng();
    std::ofstream file(folder / "data/img/0" / (name + ".pdat"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return file.good();
  }

  // The scenario engine as Main's init makes it: built, its picture effect
  // set, hidden, and known to Main.
  std::shared_ptr<MyEvent> makeEvent(const std::optional<String>& story, const Layout& layout = Layout()) {
    event = std::make_shared<MyEvent>(
        main.get(), story, main->basic_width, main->basic_height, layout.image_x, layout.image_y, layout.image_width,
        layout.image_height, layout.text_size, layout.text_color, layout.text_x, layout.text_y, layout.text_width,
        layout.text_height, layout.kazari_x, layout.kazari_y, layout.qst_max, layout.qst_x, layout.qst_y,
        layout.qst_type, layout.qst_text_size, layout.qst_text_color, layout.bar_x, layout.bar_y);
    event->myImage->setTrans();
    event->setVisible(false);
    main->myEvent = event;
    return event;
  }

  // The story scene begins as a game reaches it: the opening's reset
  // (SecenInit), then SecneEventStart.
  std::shared_ptr<MyEvent> startStory(const String& story) {
    makeEvent(story);
    event->init();
    event->setVisible(true);
    event->start();
    return event;
  }

  // A click on the stage button; the platform gives a hidden button none.
  void click() {
    if (!main->StageButton->visible()) return;
    main->StageButton->dispatchEvent(platform::MouseEvent(platform::MouseEvent::MOUSE_UP));
  }

  bool buttonListens() const { return main->StageButton->hasEventListener(platform::MouseEvent::MOUSE_UP); }

  void passes(int count) { app->runPasses(count); }

  // Lets the current page finish typing.
  void typeAll() {
    for (int i = 0; i < 10000 && event->showF; ++i) passes(1);
  }

  String shown() const { return event->myTextF->text(); }

  fs::path previous, folder;
  std::unique_ptr<platform::Application> app;
  std::shared_ptr<Main> main;
  std::shared_ptr<MyEvent> event;
};

// Collects the traces written from its start to its first reading.
class Traces {
 public:
  Traces() { capture_.emplace(); }
  const std::string& text() {
    if (capture_) {
      text_ = capture_->text();
      capture_.reset();
    }
    return text_;
  }
  // Whether a trace line carries exactly the message.
  bool has(const std::string& message) { return text().find(": " + message + "\n") != std::string::npos; }
  // Where the message first stands, for ordering; npos when absent.
  std::size_t at(const std::string& message) { return text().find(": " + message + "\n"); }

 private:
  std::optional<tracelines::TraceCapture> capture_;
  std::string text_;
};

inline std::string utf8(const String& text) { return platform::toUtf8(text); }

}  // namespace storyfixture
