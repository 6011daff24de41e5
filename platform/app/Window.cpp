/*
 * Keeps a stage sized like the window and feeds it input. System and caller input is queued as
 * Input records and delivered only in the pass's input hook. attach wires the application's pass
 * hooks to this window. The draw hook renders when the display changed, gathers the drawn
 * rectangles until they are presented, and has the subclass send them or show the last frame
 * again.
 */
#include "platform/app/Window.hpp"

#include <algorithm>

#include "platform/pixels/DisplayChanges.hpp"
#include "platform/events/FullScreenEvent.hpp"

namespace platform {

namespace {
// The most recently constructed window still alive; a window being destroyed clears it only while
// it is still the current one.
Window* currentWindow = nullptr;
}

// Negative sizes in the attributes become 0 for both the stage and the window's own size.
Window::Window(const WindowAttributes& attributes)
    : attributes_(attributes),
      stage_(std::make_shared<Stage>(std::max(attributes.width, 0), std::max(attributes.height, 0),
                                     attributes.context.background)),
      width_(std::max(attributes.width, 0)),
      height_(std::max(attributes.height, 0)),
      fullscreen_(attributes.fullscreen) {
  stage_->setFrameRate(attributes.frameRate);
  stage_->setFullScreen(fullscreen_);
  currentWindow = this;
}

Window::~Window() {
  if (currentWindow == this) currentWindow = nullptr;
  // The hooks point at this window: an application that outlives it must
  // not call them.
  if (application_ && Application::current() == application_) application_->hooks() = PassHooks{};
}

Window* Window::current() { return currentWindow; }

// The hooks capture this, which is why the destructor empties them; the draw hook does nothing
// unless the subclass draws every pass.
void Window::attach(Application& application) {
  application_ = &application;
  application.setFrameRate(attributes_.frameRate);
  PassHooks& hooks = application.hooks();
  hooks.input = [this] { deliverInput(); };
  hooks.clips = [this](double elapsed) { stage_->advanceClips(elapsed); };
  hooks.enterFrame = [] { DisplayObject::broadcastEnterFrame(); };
  hooks.draw = [this] {
    if (drawsEveryPass()) drawFrame();
  };
}

void Window::resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // applySize returns the size the subclass really got, which can differ from the one asked, as
  // with a full-screen window that keeps the screen's size.
  const auto [realWidth, realHeight] = applySize(width, height);
  takeSize(std::max(realWidth, 0), std::max(realHeight, 0));
  // A window that kept a size of its own (full screen) tells the stage as
  // it would any size it takes by itself.
  if (realWidth != width || realHeight != height) queueResize(realWidth, realHeight);
}

void Window::takeSize(int width, int height) {
  width_ = attributes_.width = width;
  height_ = attributes_.height = height;
  stage_->setStageSize(width, height);
}

void Window::setFullscreen(bool value) {
  // Compared with the state already delivered, so a second call before the queued record arrives
  // applies and queues again; deliver then drops the duplicate.
  if (value == fullscreen_) return;
  applyFullscreen(value);
  queueFullscreen(value);
}

void Window::setTitle(const String& title) {
  attributes_.title = title;
  applyTitle(title);
}

double Window::frameRate() const { return application_ ? application_->frameRate() : attributes_.frameRate; }

void Window::setFrameRate(double passesPerSecond) {
  // The negated comparison rejects NaN along with zero and negative rates.
  if (!(passesPerSecond > 0)) return;
  attributes_.frameRate = passesPerSecond;
  stage_->setFrameRate(passesPerSecond);
  if (application_) application_->setFrameRate(passesPerSecond);
}

void Window::close() {
  if (application_) application_->quit(0);
}

void Window::queueMouseMove(double x, double y) { queue_.push_back({Input::Kind::Move, x, y}); }
void Window::queueMouseDown(double x, double y, Button button) { queue_.push_back({Input::Kind::Down, x, y, button}); }
void Window::queueMouseUp(double x, double y, Button button) { queue_.push_back({Input::Kind::Up, x, y, button}); }

void Window::queueResize(int width, int height) {
  Input input{Input::Kind::Resize};
  input.width = width;
  input.height = height;
  queue_.push_back(input);
}

void Window::queueFullscreen(bool fullscreen) {
  Input input{Input::Kind::Fullscreen};
  input.fullscreen = fullscreen;
  queue_.push_back(input);
}

void Window::queueQuit() { queue_.push_back({Input::Kind::Quit}); }

void Window::deliverInput() {
  // The subclass's events are polled first, so they queue after input the caller queued directly.
  pollEvents();
  // Only what was queued before this step; listeners may queue more.
  std::deque<Input> now;
  now.swap(queue_);
  for (const Input& input : now) deliver(input);
}

void Window::deliver(const Input& input) {
  Stage& stage = *stage_;
  switch (input.kind) {
    case Input::Kind::Move:
      stage.mouseMove(input.x, input.y);
      break;
    case Input::Kind::Down:
      if (input.button == Button::Left) {
        stage.mouseDown(input.x, input.y);
      } else {
        stage.rightMouseDown(input.x, input.y);
      }
      break;
    case Input::Kind::Up:
      if (input.button == Button::Left) {
        stage.mouseUp(input.x, input.y);
      } else {
        stage.rightMouseUp(input.x, input.y);
      }
      break;
    case Input::Kind::Resize: {
      const int width = std::max(input.width, 0), height = std::max(input.height, 0);
      // Skipped when both window and stage already have this size, so a repeated resize dispatches
      // no second RESIZE event.
      if (width == width_ && height == height_ && stage.stageWidth() == width && stage.stageHeight() == height) break;
      takeSize(width, height);
      Event resized(Event::RESIZE);
      stage.dispatchEvent(resized);
      break;
    }
    case Input::Kind::Fullscreen: {
      // A repeated state is dropped; otherwise the stage is updated before the event is
      // dispatched, so listeners read the new state.
      if (input.fullscreen == fullscreen_) break;
      fullscreen_ = attributes_.fullscreen = input.fullscreen;
      stage.setFullScreen(fullscreen_);
      FullScreenEvent changed(FullScreenEvent::FULL_SCREEN, false, false, fullscreen_, true);
      stage.dispatchEvent(changed);
      break;
    }
    case Input::Kind::Quit:
      // With no attached application, quitting does nothing.
      close();
      break;
  }
}

const BitmapData& Window::renderFrame() {
  const BitmapData& frame = renderer_.render(*stage_);
  // Drawing the frame changes pixels too: the count after it is the one the
  // frame shows.
  drawnChanges_ = DisplayChanges::count();
  const PixelRegion& drawn = renderer_.drawnRegion();
  if (!drawn.empty()) {
    ++framesDrawn_;
    // Frames drawn and not yet shown (a read-back) go up together; many
    // places as the box round them.
    unpresented_.insert(unpresented_.end(), drawn.begin(), drawn.end());
    // Past twice DamageTracker's limit, the list becomes the single box bounding all of it, so it
    // cannot grow without limit between presents.
    if (unpresented_.size() > 2 * DamageTracker::maxRectangles) unpresented_ = {boundsOf(unpresented_)};
  }
  return frame;
}

void Window::drawFrame() {
  // Renders only when no frame exists yet or DisplayChanges has moved since the last render;
  // otherwise the last frame and its pending rectangles are used.
  if (!lastFrame() || DisplayChanges::count() != drawnChanges_) renderFrame();
  if (!unpresented_.empty()) {
    // Cleared after the move because a moved-from vector is left valid but unspecified.
    const PixelRegion changed = std::move(unpresented_);
    unpresented_.clear();
    // A fresh present replaces any pending request to show the frame again.
    presentAgain_ = false;
    pixelsPresented_ += areaOf(changed);
    present(*lastFrame(), changed);
  } else if (presentAgain_) {
    presentAgain_ = false;
    presentAgain();
  }
  // Called on every draw, whether anything was sent or not.
  passShown();
}

}  // namespace platform
