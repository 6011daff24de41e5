// A window to look at the platform with: pictures, a shape, a button that
// reacts to the mouse and a picture whose colour fades to and fro.
//
//   zarvo-viewer [--still] [--change-at N] [--passes N] [--window-ATTR=VALUE]...
//
// --still keeps everything as it is first drawn and writes "window <id>" on
// standard output once the first frame is shown (<id> is the system's window
// id), and "frames <count>" at the end: how many frames were drawn;
// --change-at moves the tinted picture of the still scene once, in pass N,
// and writes "changed" once that pass's frame is shown; --passes ends the
// program after N passes.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "SystemWindowId.hpp"
#include "ViewerScene.hpp"
#include "platform/app/Application.hpp"
#include "platform/app/SdlWindow.hpp"
#include "platform/core/FatalError.hpp"
#include "platform/events/MouseEvent.hpp"

using namespace platform;

namespace {

// Fades the tinted picture's colour every pass and reports the button.
class Animator : public Sprite {
 public:
  explicit Animator(viewer::ViewerScene scene) : scene_(std::move(scene)) {}

  void start() {
    addEventListener(Event::ENTER_FRAME, this, &Animator::onFrame);
    scene_.button->addEventListener(MouseEvent::CLICK, this, &Animator::onClick);
  }

  void onFrame(Event&) {
    const double phase = 0.5 + 0.5 * std::sin(++frames_ / 15.0);
    scene_.tinted->setColorTransform(ColorTransform(phase, 1, 1 - phase / 2, 0.4 + 0.6 * phase, 80 * (1 - phase)));
  }
  void onClick(Event&) { std::printf("clicked\n"); }

 private:
  viewer::ViewerScene scene_;
  int frames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  return runGuarded([&] {
    bool still = false;
    long passes = -1, changeAt = -1;
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--still") == 0) still = true;
      if (std::strcmp(argv[i], "--passes") == 0 && i + 1 < argc) passes = std::stol(argv[++i]);
      if (std::strcmp(argv[i], "--change-at") == 0 && i + 1 < argc) changeAt = std::stol(argv[++i]);
    }
    WindowAttributes attributes;
    attributes.title = u"Zarvo viewer";
    attributes.width = 400;
    attributes.height = 240;
    attributes.applyArguments(argc, argv);

    Application application;
    SdlWindow window(attributes);
    window.attach(application);
    const viewer::ViewerScene scene = viewer::buildStillScene(window.stage());
    auto animator = std::make_shared<Animator>(scene);
    if (!still) animator->start();

    auto draw = application.hooks().draw;
    application.hooks().draw = [&, draw] {
      if (application.passCount() == changeAt) viewer::moveTinted(scene);
      draw();
      if (still && application.passCount() == 1) {
        std::printf("window %lu\n", viewer::systemWindowId(window.sdlWindow()));
        std::fflush(stdout);
      }
      if (application.passCount() == changeAt) {
        std::printf("changed\n");
        std::fflush(stdout);
      }
      if (passes >= 0 && application.passCount() >= passes) application.quit(0);
    };
    const int exitCode = application.exec();
    if (still) std::printf("frames %lld\n", window.framesDrawn());
    return exitCode;
  });
}
