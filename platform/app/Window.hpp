#pragma once
// The application's window: its stage, its size and state, and the input it
// receives, delivered to the stage at the start of each pass. Two backends
// share this interface: SdlWindow (a real window) and HeadlessWindow (no
// window; frames drawn on request, input given by the caller).
//
// attach(application) wires the window into the pass loop:
//   input      queued window and mouse input reaches the stage
//   clips      every clip on the stage advances by the elapsed time
//   enterFrame "enterFrame" goes to every listener
//   draw       the stage is drawn and presented (SdlWindow; HeadlessWindow
//              only when drawing every pass was asked for), but only when
//              something it shows changed since the frame last drawn
//              (DisplayChanges), and then only the part that changed
//              (Renderer.hpp); otherwise the pass draws and shows nothing
//
// Sizes: the stage always has the size the window really has. resize() is
// the program's own change and takes effect at once, stage included, without
// a "resize" event; a window that cannot take the size (full screen) keeps
// its own, and so does the stage. A change made from outside (the user, the
// window manager, full screen) reaches the stage as "resize" at the next
// pass, and a change of full screen as "fullScreen" after it.

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

#include "platform/app/Application.hpp"
#include "platform/app/WindowAttributes.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"

namespace platform {

class Window {
 public:
  explicit Window(const WindowAttributes& attributes);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The window that exists now (the last one made).
  static Window* current();

  // Fills the application's hooks with this window's steps and sets its
  // frame rate from the attributes.
  void attach(Application& application);
  Application* application() const { return application_; }

  const WindowAttributes& attributes() const { return attributes_; }
  Stage& stage() const { return *stage_; }
  const std::shared_ptr<Stage>& sharedStage() const { return stage_; }

  int width() const { return width_; }
  int height() const { return height_; }
  // Sets the window's size at once; the stage takes it too.
  void resize(int width, int height);
  bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool value);
  const String& title() const { return attributes_.title; }
  void setTitle(const String& title);
  double frameRate() const;
  void setFrameRate(double passesPerSecond);
  // Ends the application loop after this pass.
  void close();

  // Input as it arrives, in window pixels; delivered at the next input step.
  enum class Button { Left, Right };
  void queueMouseMove(double x, double y);
  void queueMouseDown(double x, double y, Button button = Button::Left);
  void queueMouseUp(double x, double y, Button button = Button::Left);
  // The window was made this size or full screen from outside.
  void queueResize(int width, int height);
  void queueFullscreen(bool fullscreen);
  void queueQuit();

  // The steps of a pass.
  void deliverInput();
  void drawFrame();

  // Draws the stage now and gives the frame (valid until the next drawing).
  const BitmapData& renderFrame();
  // The frame last drawn, or null before the first.
  const std::shared_ptr<BitmapData>& lastFrame() const { return renderer_.frame(); }
  // How many frames have been drawn so far (a pass that found nothing to
  // draw again draws none).
  long long framesDrawn() const { return framesDrawn_; }
  // What the renderer has drawn so far and what went to the screen, in
  // pixels: a pass in which nothing changed adds to neither.
  long long pixelsDrawn() const { return renderer_.pixelsDrawn(); }
  long long pixelsPresented() const { return pixelsPresented_; }

 protected:
  // Backends: fetch outside events into the queue; show a newly drawn frame,
  // of which only the rectangles `changed` differ from the frame presented
  // before (unless the backend lost that); make the real window take a size
  // or full-screen state.
  virtual void pollEvents() {}
  virtual void present(const BitmapData& /*frame*/, const PixelRegion& /*changed*/) {}
  // Shows the frame last presented once more (the window was uncovered).
  virtual void presentAgain() {}
  // A pass has drawn: the screen now shows the stage as it is, newly
  // presented or, when nothing changed, as it already was.
  virtual void passShown() {}
  virtual bool drawsEveryPass() const { return true; }
  // Asks for a size and gives the size the window has after it.
  virtual std::pair<int, int> applySize(int width, int height) { return {width, height}; }
  virtual void applyFullscreen(bool /*fullscreen*/) {}
  virtual void applyTitle(const String& /*title*/) {}
  // The window was uncovered or lost its picture: the next draw step shows
  // the last frame again, though nothing in it changed.
  void requestPresentAgain() { presentAgain_ = true; }

 private:
  struct Input {
    enum class Kind { Move, Down, Up, Resize, Fullscreen, Quit } kind;
    double x = 0, y = 0;
    Button button = Button::Left;
    int width = 0, height = 0;
    bool fullscreen = false;
  };
  void deliver(const Input& input);
  // Makes the window's and the stage's size the window's real one.
  void takeSize(int width, int height);

  WindowAttributes attributes_;
  std::shared_ptr<Stage> stage_;
  Renderer renderer_;
  Application* application_ = nullptr;
  int width_;
  int height_;
  bool fullscreen_;
  std::deque<Input> queue_;
  long long framesDrawn_ = 0;
  PixelRegion unpresented_;  // drawn since the last present
  long long pixelsPresented_ = 0;
  uint64_t drawnChanges_ = 0;  // the display-change count the last frame shows
  bool presentAgain_ = false;
};

}  // namespace platform
