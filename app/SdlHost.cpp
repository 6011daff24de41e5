#include "SdlHost.hpp"

#include <cairo.h>

#include "platform/core/Error.hpp"
#include "platform/core/FatalError.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/time/SteadyClock.hpp"

namespace {

bool flag(const platform::Value& record, const char* name) {
  return record.contains(name) && record.at(name).is_boolean() && record.at(name).get<bool>();
}

int integer(const platform::Value& record, const char* name, int fallback) {
  return record.contains(name) && record.at(name).is_number() ? record.at(name).get<int>() : fallback;
}

}  // namespace

SdlHost::SdlHost() {
  platform::setFatalErrorPresenter([](const std::string& caption, const std::string& text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0;
  });
}

SdlHost::~SdlHost() {
  audio_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<platform::Clock> SdlHost::makeClock() { return std::make_unique<platform::SteadyClock>(); }

void SdlHost::createWindow(const platform::Value& attributes, platform::Application& application) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw platform::Error(std::string("Cannot open a window: ") + SDL_GetError());
  const auto& context = attributes.at("context");
  const int width = integer(attributes, "width", 800);
  const int height = integer(attributes, "height", 600);
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (flag(attributes, "resizable")) flags |= SDL_WINDOW_RESIZABLE;
  if (flag(attributes, "borderless")) flags |= SDL_WINDOW_BORDERLESS;
  if (flag(attributes, "fullscreen")) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (flag(attributes, "hidden")) flags = (flags & ~SDL_WINDOW_SHOWN) | SDL_WINDOW_HIDDEN;
  if (flag(attributes, "maximized")) flags |= SDL_WINDOW_MAXIMIZED;
  if (flag(attributes, "minimized")) flags |= SDL_WINDOW_MINIMIZED;
  if (flag(attributes, "alwaysOnTop")) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (flag(attributes, "allowHighDPI")) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  const int x = integer(attributes, "x", SDL_WINDOWPOS_CENTERED);
  const int y = integer(attributes, "y", SDL_WINDOWPOS_CENTERED);
  const std::string title = attributes.contains("title") ? platform::toUtf8(platform::textForm(attributes.at("title"))) : "";
  window_ = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
  if (!window_) throw platform::Error(std::string("Cannot open a window: ") + SDL_GetError());
  Uint32 rendererFlags = flag(context, "vsync") ? SDL_RENDERER_PRESENTVSYNC : 0;
  sdlRenderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
  if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdlRenderer_) throw platform::Error(std::string("Cannot draw in the window: ") + SDL_GetError());

  int shownWidth = width, shownHeight = height;
  SDL_GetWindowSize(window_, &shownWidth, &shownHeight);
  stage_ = std::make_shared<platform::Stage>(shownWidth, shownHeight,
                                             static_cast<uint32_t>(integer(context, "background", 0xFFFFFF)));
  stage_->setFrameRate(application.frameRate());
  stage_->setFullScreen(flag(attributes, "fullscreen"));
  stage_->addChild(std::make_shared<platform::MovieClip>());  // the root clip

  audio_ = platform::openAudioOutput();

  auto& hooks = application.hooks();
  hooks.input = [this, &application] { pollEvents(application); };
  hooks.clips = [this](double elapsed) { stage_->advanceClips(elapsed); };
  hooks.enterFrame = [] { platform::DisplayObject::broadcastEnterFrame(); };
  hooks.draw = [this, &application] {
    followStage();
    present();
    const double now = application.passTime();
    if (lastPassTime_ > 0) audio_->advance(now - lastPassTime_);
    lastPassTime_ = now;
  };
}

double SdlHost::toStageX(int x) const { return x; }
double SdlHost::toStageY(int y) const { return y; }

void SdlHost::pollEvents(platform::Application& application) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT: application.quit(0); break;
      case SDL_MOUSEMOTION: stage_->mouseMove(toStageX(event.motion.x), toStageY(event.motion.y)); break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) stage_->mouseDown(toStageX(event.button.x), toStageY(event.button.y));
        if (event.button.button == SDL_BUTTON_RIGHT) {
          stage_->rightMouseDown(toStageX(event.button.x), toStageY(event.button.y));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) stage_->mouseUp(toStageX(event.button.x), toStageY(event.button.y));
        if (event.button.button == SDL_BUTTON_RIGHT) stage_->rightMouseUp(toStageX(event.button.x), toStageY(event.button.y));
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          const int w = event.window.data1, h = event.window.data2;
          if (w != stage_->stageWidth() || h != stage_->stageHeight()) {
            stage_->setStageSize(w, h);
            platform::Event resize(platform::Event::RESIZE);
            stage_->dispatchEvent(resize);
          }
        }
        break;
      default: break;
    }
  }
}

void SdlHost::followStage() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w != stage_->stageWidth() || h != stage_->stageHeight()) {
    SDL_SetWindowSize(window_, stage_->stageWidth(), stage_->stageHeight());
  }
}

void SdlHost::present() {
  const platform::BitmapData& frame = renderer_.render(*stage_);
  if (frame.width() <= 0 || frame.height() <= 0) return;
  if (!texture_ || textureWidth_ != frame.width() || textureHeight_ != frame.height()) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                 frame.height());
    textureWidth_ = frame.width();
    textureHeight_ = frame.height();
  }
  if (!texture_) return;
  cairo_surface_t* surface = frame.surface();
  cairo_surface_flush(surface);
  SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
  SDL_RenderClear(sdlRenderer_);
  SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(sdlRenderer_);
}

int SdlHost::exec(platform::Application& application) { return application.exec(); }
