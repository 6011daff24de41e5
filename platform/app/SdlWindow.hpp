#pragma once
// The real window, through SDL2: made from the attributes SDL can honour
// (title, position, size, resizable, borderless, full screen, hidden,
// maximized, minimized, always on top, high DPI; hardware rendering and vsync
// for its renderer), showing each pass's frame. It also installs SDL's
// message box as the presenter of fatal errors.
//
// How frames reach the screen. The frame is drawn by our own renderer in
// memory; the window only has to show it. With a graphics card the frame
// goes up as a texture through SDL's accelerated renderer, as games expect.
// Where the only GL is a software one (llvmpipe and its kin: a server, a
// virtual machine, a remote desktop), compositing a texture costs far more
// than the frame itself, so the frame is copied into the window's own
// surface instead, and only the rectangles of the frame the renderer drew
// again are copied and sent. "--window-type=opengl" keeps the
// accelerated renderer whatever the GL, and "--window-type=software" (or
// "--window-hardware=false") always uses the window surface.
//
// The stage is sized in the window's pixels (its drawable size), and the
// mouse is given in the same pixels.

#include <SDL.h>

#include "platform/app/Window.hpp"

namespace platform {

class SdlWindow : public Window {
 public:
  // Raises an Error when SDL cannot make the window, and when no display is
  // there to show it on (SDL would fall back to drawing off screen).
  explicit SdlWindow(const WindowAttributes& attributes);
  ~SdlWindow() override;

  SDL_Window* sdlWindow() const { return window_; }
  // The X11 or other system id of the window, for tools that inspect it.
  uint32_t windowId() const { return SDL_GetWindowID(window_); }
  // Whether frames go through SDL's accelerated renderer (else through the
  // window surface).
  bool usesRenderer() const { return renderer_ != nullptr; }

 protected:
  void pollEvents() override;
  void present(const BitmapData& frame, const PixelRegion& changed) override;
  void passShown() override;
  void presentAgain() override;
  std::pair<int, int> applySize(int width, int height) override;
  void applyFullscreen(bool fullscreen) override;
  void applyTitle(const String& title) override;

 private:
  // The accelerated renderer when asked for and not in software after all
  // (unless forced), else the window surface.
  void chooseRenderer(bool accelerated, bool forced);
  // The window's size in pixels.
  std::pair<int, int> pixelSize() const;
  // From window coordinates to pixels (they differ on high-DPI screens).
  double pixelsPerPoint() const;
  void presentWithRenderer(const BitmapData& frame, const PixelRegion& changed);
  void showTexture();
  void presentOnSurface(const BitmapData& frame, const PixelRegion& changed);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  // The window surface holds the last frame as sent, so only what changed
  // in a new frame is copied; false once SDL may have made a new surface.
  bool surfaceHoldsFrame_ = false;
};

// Shows fatal errors in the system's box (showSystemErrorBox), after their
// text has gone to standard error.
void installSdlMessageBox();

}  // namespace platform
