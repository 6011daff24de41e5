#include "platform/app/SdlWindow.hpp"

#include <cmath>

#include "platform/core/Error.hpp"
#include "platform/app/SystemMessageBox.hpp"
#include "platform/core/FatalError.hpp"

namespace platform {

namespace {

Uint32 windowFlags(const WindowAttributes& a) {
  Uint32 flags = a.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (a.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (a.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (a.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (a.maximized) flags |= SDL_WINDOW_MAXIMIZED;
  if (a.minimized) flags |= SDL_WINDOW_MINIMIZED;
  if (a.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (a.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  return flags;
}

}  // namespace

void installSdlMessageBox() {
  setFatalErrorPresenter([](const std::string& caption, const std::string& text) {
    return showSystemErrorBox(caption, text);
  });
}

SdlWindow::SdlWindow(const WindowAttributes& attributes) : Window(attributes) {
  installSdlMessageBox();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Error(std::string("cannot open the window: ") + SDL_GetError());
  const int x = attributes.x ? *attributes.x : int(SDL_WINDOWPOS_UNDEFINED);
  const int y = attributes.y ? *attributes.y : int(SDL_WINDOWPOS_UNDEFINED);
  window_ = SDL_CreateWindow(toUtf8(attributes.title).c_str(), x, y, std::max(width(), 1), std::max(height(), 1),
                             windowFlags(attributes));
  if (!window_) {
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Error("cannot open the window: " + why);
  }
  makeRenderer();
  // A window opened full screen, maximized or minimized has the size the
  // system gave it.
  int shownWidth = 0, shownHeight = 0;
  SDL_GetWindowSize(window_, &shownWidth, &shownHeight);
  if (shownWidth != width() || shownHeight != height()) queueResize(shownWidth, shownHeight);
}

SdlWindow::~SdlWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::makeRenderer() {
  Uint32 flags = attributes().context.hardware ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
  if (attributes().context.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  renderer_ = SDL_CreateRenderer(window_, -1, flags);
  // No hardware renderer here: the software one shows the same pixels.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) throw Error(std::string("cannot draw into the window: ") + SDL_GetError());
}

void SdlWindow::pollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        queueQuit();
        break;
      case SDL_MOUSEMOTION:
        queueMouseMove(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) break;
        const Button button = event.button.button == SDL_BUTTON_LEFT ? Button::Left : Button::Right;
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          queueMouseDown(event.button.x, event.button.y, button);
        } else {
          queueMouseUp(event.button.x, event.button.y, button);
        }
        break;
      }
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          queueResize(event.window.data1, event.window.data2);
          const bool nowFullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
          if (nowFullscreen != fullscreen()) queueFullscreen(nowFullscreen);
        } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          queueQuit();
        }
        break;
      default:
        break;
    }
  }
}

void SdlWindow::present(const BitmapData& frame) {
  if (frame.width() == 0 || frame.height() == 0) return;
  if (!texture_ || textureWidth_ != frame.width() || textureHeight_ != frame.height()) {
    if (texture_) SDL_DestroyTexture(texture_);
    // Cairo's ARGB32 is SDL's ARGB8888: the frame goes up as it is.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                 frame.height());
    if (!texture_) return;
    textureWidth_ = frame.width();
    textureHeight_ = frame.height();
  }
  cairo_surface_t* surface = frame.surface();
  cairo_surface_flush(surface);
  SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect where{0, 0, frame.width(), frame.height()};
  SDL_RenderCopy(renderer_, texture_, nullptr, &where);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::applySize(int width, int height) {
  SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
  // The size-changed event this causes carries the size we already have.
}

void SdlWindow::applyFullscreen(bool fullscreen) {
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::applyTitle(const String& title) { SDL_SetWindowTitle(window_, toUtf8(title).c_str()); }

}  // namespace platform
