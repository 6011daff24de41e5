#pragma once
// The short sound effects ("goodse", "badse"): every request looks its sound
// up again and plays it once on a new channel, over any effect that still
// sounds. Main keeps the one player for the whole run.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/String.hpp"
#include "platform/media/Sound.hpp"
#include "platform/media/SoundChannel.hpp"
#include "platform/media/SoundTransform.hpp"

class SePlayer {
 public:
  SePlayer();

  void stop_p();
  void play_p();
  void SE(const platform::String& path);
  void loadSound(const platform::String& path);
  void setVolume(int index);
  void play();
  void stop();
  std::shared_ptr<platform::SoundChannel> getSoundChannel();
  void sysTitle(const platform::String& text);
  void sys(const platform::String& text);

  int soundIndex = 0;  // nothing uses it
  std::shared_ptr<platform::Sound> _sound;
  // The channel of the newest effect only.
  std::shared_ptr<platform::SoundChannel> _soundChannel;
  std::optional<platform::String> _defID;  // nothing uses it
  platform::SoundTransform _soundTransform;
  double _volume = 0;
  // The volume steps, the same six as the music player's.
  std::vector<double> Vols{0, 0.3, 0.5, 0.7, 1.0, 1.5};
  bool stopflag = false;  // nothing uses it
  // Milliseconds kept by stop_p for play_p.
  double pos = 0;
  std::optional<platform::String> callBackFunction;  // nothing uses it
};
