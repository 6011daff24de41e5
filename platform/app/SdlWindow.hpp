#pragma once
// The real window, through SDL2: made from the attributes SDL can honour
// (title, position, size, resizable, borderless, full screen, hidden,
// maximized, minimized, always on top, high DPI; hardware rendering and vsync
// for its renderer), showing each pass's frame. It also installs SDL's
// message box as the presenter of fatal errors.

#include <SDL.h>

#include "platform/app/Window.hpp"

namespace platform {

class SdlWindow : public Window {
 public:
  // Raises an Error when SDL cannot make the window.
  explicit SdlWindow(const WindowAttributes& attributes);
  ~SdlWindow() override;

  SDL_Window* sdlWindow() const { return window_; }
  // The X11 or other system id of the window, for tools that inspect it.
  uint32_t windowId() const { return SDL_GetWindowID(window_); }

 protected:
  void pollEvents() override;
  void present(const BitmapData& frame) override;
  void applySize(int width, int height) override;
  void applyFullscreen(bool fullscreen) override;
  void applyTitle(const String& title) override;

 private:
  void makeRenderer();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
};

// Shows fatal errors in SDL's message box; where no box can be shown the
// text goes to standard error instead.
void installSdlMessageBox();

}  // namespace platform
