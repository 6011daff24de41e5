// The window layer on the headless backend: attributes and their overrides,
// the pass steps wired into the application, sizes, full screen and input.
#include <gtest/gtest.h>

#include "platform/app/HeadlessWindow.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/SimpleButton.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/FullScreenEvent.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/time/VirtualClock.hpp"

using namespace platform;

// Each "--window-name=value" argument sets the attribute of that name; unknown names, other
// prefixes, bare words and values that do not read are passed over without an error. A boolean
// reads "1" as true, and a colour reads a "0x" hexadecimal value.
TEST(WindowAttributes, WindowArgumentsOverrideAttributesByName) {
  WindowAttributes a;
  a.applyArguments({"--window-fullscreen=true", "--window-width=1024", "--window-title=Hi there",
                    "--window-background=0xFF0000", "--window-x=40", "--window-vsync=1", "--window-frameRate=60",
                    "--window-height=lots", "--window-nosuch=1", "--other=1", "--window-resizable", "plain"});
  EXPECT_TRUE(a.fullscreen);
  EXPECT_EQ(a.width, 1024);
  EXPECT_EQ(a.title, u"Hi there");
  EXPECT_EQ(a.context.background, 0xFF0000u);
  EXPECT_EQ(a.x, 40);
  EXPECT_FALSE(a.y.has_value());
  EXPECT_TRUE(a.context.vsync);
  EXPECT_DOUBLE_EQ(a.frameRate, 60);
  EXPECT_EQ(a.height, 600);  // a value that does not read changes nothing
  EXPECT_TRUE(a.resizable);
  // A second call changes only the attributes it names; "null" clears an optional one such as x
  // back to no value.
  a.applyArguments({"--window-x=null", "--window-hardware=false"});
  EXPECT_FALSE(a.x.has_value());
  EXPECT_FALSE(a.context.hardware);
}

TEST(WindowAttributes, DefaultsAreTheGamesWindow) {
  const WindowAttributes a;
  EXPECT_EQ(a.width, 800);
  EXPECT_EQ(a.height, 600);
  EXPECT_DOUBLE_EQ(a.frameRate, 30);
  EXPECT_TRUE(a.resizable);
  EXPECT_FALSE(a.fullscreen || a.borderless || a.hidden || a.maximized || a.minimized || a.alwaysOnTop);
  EXPECT_EQ(a.context.background, 0xFFFFFFu);
}

namespace {

// Every callback appends one line to log, so a test can compare the whole order of events in one
// pass against a single vector.
struct Recorder : Sprite {
  std::vector<std::string> log;
  void onFrame(Event&) { log.push_back("enterFrame"); }
  void onResize(Event&) {
    log.push_back("resize " + std::to_string(stage()->stageWidth()) + "x" + std::to_string(stage()->stageHeight()));
  }
  void onFullScreen(FullScreenEvent& e) { log.push_back(std::string("fullScreen ") + (e.fullScreen ? "on" : "off")); }
  void onDown(MouseEvent& e) { log.push_back("mouseDown " + std::to_string(int(e.stageX))); }
  // In these tests the pass gives 33 here: 1000 ms / 30 frames per second is 33.3, and int() drops
  // the fraction.
  void advanceClip(double elapsedMs) override { log.push_back("clip " + std::to_string(int(elapsedMs))); }
};

class HeadlessPasses : public ::testing::Test {
 protected:
  // The 64x48 size and the 0x102030 background let the drawing test tell background pixels from
  // bitmap pixels. Resize, full screen and mouse down listen on the stage, while enter frame
  // listens on the recorder itself.
  HeadlessPasses() {
    WindowAttributes attributes;
    attributes.width = 64;
    attributes.height = 48;
    attributes.context.background = 0x102030;
    window = std::make_unique<HeadlessWindow>(attributes);
    window->attach(application);
    recorder = std::make_shared<Recorder>();
    window->stage().addChild(recorder);
    recorder->addEventListener(Event::ENTER_FRAME, recorder.get(), &Recorder::onFrame);
    window->stage().addEventListener(Event::RESIZE, recorder.get(), &Recorder::onResize);
    window->stage().addEventListener(FullScreenEvent::FULL_SCREEN, recorder.get(), &Recorder::onFullScreen);
    window->stage().addEventListener(MouseEvent::MOUSE_DOWN, recorder.get(), &Recorder::onDown);
  }

  // Declared before window: members are destroyed in reverse order, so the application outlives
  // the window attached to it.
  Application application{std::make_unique<VirtualClock>()};
  std::unique_ptr<HeadlessWindow> window;
  std::shared_ptr<Recorder> recorder;
};

}  // namespace

// One pass handles queued input first, then advances clips, then sends enter frame.
TEST_F(HeadlessPasses, InputClipsAndEnterFrameRunInThePassOrder) {
  window->queueMouseDown(5, 6);
  EXPECT_TRUE(recorder->log.empty());  // input waits for the next pass
  application.runPass();
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"mouseDown 5", "clip 33", "enterFrame"}));
}

// A resize made by the program changes the stage size at once and sends no RESIZE event, unlike
// queueResize.
TEST_F(HeadlessPasses, ResizeTakesEffectAtOnceWithoutAnEvent) {
  window->resize(320, 200);
  EXPECT_EQ(window->width(), 320);
  EXPECT_EQ(window->stage().stageWidth(), 320);
  EXPECT_EQ(window->stage().stageHeight(), 200);
  application.runPass();
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"clip 33", "enterFrame"}));
}

// A queued size equal to the current 64x48 makes no event. The real resize and the full-screen
// change both arrive in the pass, before clips and enter frame.
TEST_F(HeadlessPasses, OutsideResizesAndFullScreenReachTheStage) {
  window->queueResize(64, 48);  // no change: no event
  window->queueResize(100, 80);
  window->setFullscreen(true);
  application.runPass();
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"resize 100x80", "fullScreen on", "clip 33", "enterFrame"}));
  EXPECT_EQ(window->width(), 100);
  EXPECT_TRUE(window->fullscreen());
  EXPECT_TRUE(window->stage().fullScreen());
}

// Without drawEveryPass a pass draws nothing and lastFrame stays null, while renderFrame draws on
// demand. (0,0) shows the background with alpha FF, and (5,5) lies inside the bitmap at x 4..13.
// After the move, (41,5) lies inside x 40..49.
TEST_F(HeadlessPasses, FramesAreDrawnOnRequest) {
  auto picture = std::make_shared<Bitmap>(std::make_shared<BitmapData>(10, 10, true, 0xFFFF0000));
  picture->setX(4);
  window->stage().addChild(picture);
  application.runPass();
  EXPECT_EQ(window->lastFrame(), nullptr);
  const BitmapData& frame = window->renderFrame();
  EXPECT_EQ(frame.width(), 64);
  EXPECT_EQ(frame.getPixel32(0, 0), 0xFF102030u);
  EXPECT_EQ(frame.getPixel32(5, 5), 0xFFFF0000u);
  window->setDrawEveryPass(true);
  picture->setX(40);
  application.runPass();
  EXPECT_EQ(window->lastFrame()->getPixel32(41, 5), 0xFFFF0000u);
}

// exec runs passes until the queued quit is handled in its own pass: one pass, exit code 0.
TEST_F(HeadlessPasses, AQuitEndsTheLoopAfterItsPass) {
  window->queueQuit();
  EXPECT_EQ(application.exec(), 0);
  EXPECT_EQ(application.passCount(), 1);
}

// The down at (5,5) and the up at (6,6) both fall on the 20x20 hit area and make one click. The
// right-button down at (30,30) adds none.
TEST_F(HeadlessPasses, AClickInOnePassReachesTheButton) {
  auto hit = std::make_shared<Bitmap>(std::make_shared<BitmapData>(20, 20, true, 0xFF000000));
  auto button = std::make_shared<SimpleButton>(nullptr, nullptr, nullptr, hit);
  window->stage().addChild(button);
  int clicks = 0;
  button->addEventListener(MouseEvent::CLICK, [&](Event&) { ++clicks; });
  window->queueMouseDown(5, 5);
  window->queueMouseUp(6, 6);
  window->queueMouseDown(30, 30, Window::Button::Right);
  application.runPass();
  EXPECT_EQ(clicks, 1);
}
