#include "platform/app/SdlWindow.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/FrameDifference.hpp"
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

// SDL's video drivers that show nothing on a screen. SDL takes them only
// when no other works, or when asked to by name (tests do).
bool drawsOffScreen(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool askedForDriver(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!asked) return false;
  // A comma-separated list of names.
  const std::string names = std::string(",") + asked + ",";
  return names.find(std::string(",") + driver + ",") != std::string::npos;
}

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// Whether the renderer draws with the processor after all: SDL's software
// renderer, or GL on a software rasterizer.
bool rendersInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return false;
  using GetString = const unsigned char*(SDLCALL*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int glRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(glRenderer) : nullptr;
  if (!name) return false;
  const std::string renderer_name = lowercase(reinterpret_cast<const char*>(name));
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software"}) {
    if (renderer_name.find(software) != std::string::npos) return true;
  }
  return false;
}

// Whether a GL on this display could reach a graphics card. On X11 and
// Wayland every GL driver that draws on a card opens a DRM device node (or
// NVIDIA's own); with none of them, the only GL is a software rasterizer, and
// loading it just to ask would keep its threads and tens of megabytes.
// Elsewhere the answer is yes, and the renderer itself is asked.
bool mayHaveGraphicsCard() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) return true;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", ignored);
}

bool copiesStraight(const SDL_Surface* surface) {
  // Cairo's ARGB32 is SDL's ARGB8888; the window ignores the top byte of
  // RGB888.
  return surface->format->format == SDL_PIXELFORMAT_ARGB8888 || surface->format->format == SDL_PIXELFORMAT_RGB888;
}

// For benchmarks: with ZARVO_FRAME_TIMES naming a file, a line for every
// pass, the microseconds of the system clock once its frame is on the
// screen (the clock of other records, so that they line up). A pass that
// changed nothing shows the frame already there, which is as current as a
// new one: a freeze is a pass that came late, not a pass with nothing new.
// Off otherwise.
void notePassShown() {
  static std::FILE* record = [] {
    const char* path = std::getenv("ZARVO_FRAME_TIMES");
    return path && *path ? std::fopen(path, "w") : nullptr;
  }();
  if (!record) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::fprintf(record, "%lld\n",
               static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
  std::fflush(record);
}

}  // namespace

void installSdlMessageBox() {
  setFatalErrorPresenter(
      [](const std::string& caption, const std::string& text) { return showSystemErrorBox(caption, text); });
}

SdlWindow::SdlWindow(const WindowAttributes& attributes) : Window(attributes) {
  installSdlMessageBox();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Error(std::string("cannot open the window: ") + SDL_GetError());
  const char* driver = SDL_GetCurrentVideoDriver();
  if (drawsOffScreen(driver) && !askedForDriver(driver)) {
    const std::string name = driver;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Error("cannot open the window: no display to show it on (SDL found no video driver but \"" + name +
                "\"; is DISPLAY or WAYLAND_DISPLAY set?)");
  }
  const RenderContextAttributes& context = attributes.context;
  const std::string type = context.type ? lowercase(toUtf8(*context.type)) : std::string();
  const bool accelerated = context.hardware && type != "software" && (type == "opengl" || mayHaveGraphicsCard());
  int x = attributes.x ? *attributes.x : int(SDL_WINDOWPOS_UNDEFINED);
  int y = attributes.y ? *attributes.y : int(SDL_WINDOWPOS_UNDEFINED);
  int w = std::max(width(), 1), h = std::max(height(), 1);
  SDL_Rect screen;
  if (attributes.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0) {
    // Made as large as the screen: where no window manager makes a window
    // full screen (a bare X server), it would otherwise keep the asked size
    // while SDL takes it for the screen's.
    x = screen.x;
    y = screen.y;
    w = screen.w;
    h = screen.h;
  }
  window_ = SDL_CreateWindow(toUtf8(attributes.title).c_str(), x, y, w, h, windowFlags(attributes));
  if (!window_) {
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Error("cannot open the window: " + why);
  }
  chooseRenderer(accelerated, type == "opengl");
  // A window opened full screen, maximized or minimized has the size the
  // system gave it.
  const auto [shownWidth, shownHeight] = pixelSize();
  if (shownWidth != width() || shownHeight != height()) queueResize(shownWidth, shownHeight);
}

SdlWindow::~SdlWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::chooseRenderer(bool accelerated, bool forced) {
  if (accelerated) {
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (attributes().context.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    // A card without a driver of its own still ends up in software.
    if (renderer_ && !forced && rendersInSoftware(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    if (renderer_) return;
  }
  // The window surface: the system's own frame buffer of the window (shared
  // memory on X11), not one more texture of a GL renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!SDL_GetWindowSurface(window_)) throw Error(std::string("cannot draw into the window: ") + SDL_GetError());
}

std::pair<int, int> SdlWindow::pixelSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  return {w, h};
}

double SdlWindow::pixelsPerPoint() const {
  int points = 0, unused = 0;
  SDL_GetWindowSize(window_, &points, &unused);
  return points > 0 ? double(pixelSize().first) / points : 1.0;
}

void SdlWindow::pollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        queueQuit();
        break;
      case SDL_MOUSEMOTION: {
        const double scale = pixelsPerPoint();
        queueMouseMove(event.motion.x * scale, event.motion.y * scale);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) break;
        const Button button = event.button.button == SDL_BUTTON_LEFT ? Button::Left : Button::Right;
        const double scale = pixelsPerPoint();
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          queueMouseDown(event.button.x * scale, event.button.y * scale, button);
        } else {
          queueMouseUp(event.button.x * scale, event.button.y * scale, button);
        }
        break;
      }
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            surfaceHoldsFrame_ = false;
            const auto [w, h] = pixelSize();
            queueResize(w, h);
            const bool nowFullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
            if (nowFullscreen != fullscreen()) queueFullscreen(nowFullscreen);
            requestPresentAgain();
            break;
          }
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            requestPresentAgain();
            break;
          case SDL_WINDOWEVENT_CLOSE:
            queueQuit();
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
}

void SdlWindow::present(const BitmapData& frame, const PixelRegion& changed) {
  if (frame.width() == 0 || frame.height() == 0) return;
  if (renderer_) {
    presentWithRenderer(frame, changed);
  } else {
    presentOnSurface(frame, changed);
  }
}

void SdlWindow::passShown() { notePassShown(); }

void SdlWindow::presentAgain() {
  if (renderer_) {
    if (texture_) showTexture();
  } else if (surfaceHoldsFrame_) {
    SDL_UpdateWindowSurface(window_);
  } else if (const auto& frame = lastFrame()) {
    presentOnSurface(*frame, {PixelBox{0, 0, frame->width(), frame->height()}});
  }
}

void SdlWindow::presentWithRenderer(const BitmapData& frame, const PixelRegion& changed) {
  PixelRegion parts = changed;
  if (!texture_ || textureWidth_ != frame.width() || textureHeight_ != frame.height()) {
    parts = {PixelBox{0, 0, frame.width(), frame.height()}};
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
  const int stride = cairo_image_surface_get_stride(surface);
  bool sent = false;
  for (const PixelBox& changedPart : parts) {
    const PixelBox part{std::max(changedPart.x0, 0), std::max(changedPart.y0, 0),
                        std::min(changedPart.x1, frame.width()), std::min(changedPart.y1, frame.height())};
    if (part.empty()) continue;
    const SDL_Rect rect{part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0};
    SDL_UpdateTexture(texture_, &rect, cairo_image_surface_get_data(surface) + size_t(part.y0) * stride + part.x0 * 4,
                      stride);
    sent = true;
  }
  if (sent) showTexture();
}

void SdlWindow::showTexture() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect where{0, 0, textureWidth_, textureHeight_};
  SDL_RenderCopy(renderer_, texture_, nullptr, &where);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::presentOnSurface(const BitmapData& frame, const PixelRegion& changed) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;
  cairo_surface_t* source = frame.surface();
  cairo_surface_flush(source);
  const uint8_t* pixels = cairo_image_surface_get_data(source);
  const size_t stride = size_t(cairo_image_surface_get_stride(source));
  if (!copiesStraight(target)) {
    // Another pixel format: SDL converts the whole frame.
    SDL_Surface* wrapped = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixels), frame.width(), frame.height(), 32, int(stride), SDL_PIXELFORMAT_ARGB8888);
    if (!wrapped) return;
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    SDL_BlitSurface(wrapped, nullptr, target, nullptr);
    SDL_FreeSurface(wrapped);
    SDL_UpdateWindowSurface(window_);
    surfaceHoldsFrame_ = false;
    return;
  }
  const int width = std::min(frame.width(), target->w), height = std::min(frame.height(), target->h);
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  auto* into = static_cast<uint8_t*>(target->pixels);
  const size_t intoStride = size_t(target->pitch);
  const bool whole = !surfaceHoldsFrame_ || target->w != frame.width() || target->h != frame.height();
  std::vector<PixelArea> areas;
  if (whole) {
    // What the surface holds is not known: all of it goes up; black where
    // the frame does not reach.
    if (target->w != width || target->h != height) std::memset(into, 0, intoStride * size_t(target->h));
    areas.push_back({0, 0, width, height});
  } else {
    for (const PixelBox& part : changed) {
      const int x0 = std::max(part.x0, 0), y0 = std::max(part.y0, 0);
      const int x1 = std::min(part.x1, width), y1 = std::min(part.y1, height);
      if (x1 > x0 && y1 > y0) areas.push_back({x0, y0, x1 - x0, y1 - y0});
    }
  }
  for (const PixelArea& area : areas) {
    for (int y = area.y; y < area.y + area.height; ++y) {
      std::memcpy(into + size_t(y) * intoStride + size_t(area.x) * 4, pixels + size_t(y) * stride + size_t(area.x) * 4,
                  size_t(area.width) * 4);
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!areas.empty()) {
    std::vector<SDL_Rect> rects;
    rects.reserve(areas.size());
    for (const PixelArea& area : areas) rects.push_back({area.x, area.y, area.width, area.height});
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
  }
  surfaceHoldsFrame_ = target->w == frame.width() && target->h == frame.height();
}

std::pair<int, int> SdlWindow::applySize(int width, int height) {
  SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
  // A full-screen window keeps the screen's size; the size-changed event a
  // change causes carries the size we take now.
  // (On a high-DPI screen the size is in points, and the window has more
  // pixels than asked for.)
  surfaceHoldsFrame_ = false;
  return pixelSize();
}

void SdlWindow::applyFullscreen(bool fullscreen) {
  surfaceHoldsFrame_ = false;
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::applyTitle(const String& title) { SDL_SetWindowTitle(window_, toUtf8(title).c_str()); }

}  // namespace platform
