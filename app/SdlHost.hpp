#pragma once
// The game's host: an SDL window on the real clock, the sound device (or
// silence without one), and SDL's message box for fatal errors.
//
// The window follows its stage: when the game sets the stage to a new size
// (Main's window resize) the window takes that size at the next pass; when
// the player resizes the window the stage takes the window's size and
// receives "resize".

#include <memory>

#include <SDL.h>

#include "platform/media/AudioOutput.hpp"
#include "platform/render/Renderer.hpp"

#include "GameHost.hpp"

class SdlHost : public GameHost {
 public:
  SdlHost();
  ~SdlHost() override;

  std::unique_ptr<platform::Clock> makeClock() override;
  void createWindow(const platform::Value& attributes, platform::Application& application) override;
  platform::Stage& stage() override { return *stage_; }
  int exec(platform::Application& application) override;

 private:
  void pollEvents(platform::Application& application);
  void followStage();
  void present();
  // Window pixels to stage pixels (they differ only with high-DPI drawing).
  double toStageX(int x) const;
  double toStageY(int y) const;

  std::shared_ptr<platform::Stage> stage_;
  std::unique_ptr<platform::AudioOutput> audio_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  platform::Renderer renderer_;
  double lastPassTime_ = 0;
};
