#pragma once
// The background music: one track at a time, looping, at one of six volume
// steps. Main keeps the one player for the whole run. Tracks are sound assets
// named by their path. It also remembers the previous track for a switch
// back (BGM_prev), which the game never asks for.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/String.hpp"
#include "platform/events/Event.hpp"
#include "platform/media/Sound.hpp"
#include "platform/media/SoundChannel.hpp"
#include "platform/media/SoundTransform.hpp"

class SongPlayer {
 public:
  SongPlayer();

  void BGM(const platform::String& path);
  void BGM_prev();
  void stop();
  void reStart();
  void loadSound(const platform::String& path);
  void _soundCompleteHandler(platform::Event& event);
  void playLoop();
  void play();
  void stopLoop();
  void soundStop();
  void spool_set();
  void spool_clear();
  void loadSound_spool();
  void setVolume(int index);
  void sysTitle(const platform::String& text);
  void sys(const platform::String& text);

  // Path (asset id) of the current track; "none" once BGM received that word.
  platform::String soundfile;
  int soundIndex = 0;  // nothing uses it
  std::shared_ptr<platform::Sound> _sound;
  // The channel of the newest playback; a stopped channel stays here.
  std::shared_ptr<platform::SoundChannel> _soundChannel;
  std::optional<platform::String> _defID;  // nothing uses it
  platform::SoundTransform _soundTransform;
  double _volume = 0;
  // The volume steps; the settings key "sound" indexes them.
  std::vector<double> Vols{0, 0.3, 0.5, 0.7, 1.0, 1.5};
  // While true, play plays nothing; the game never sets it.
  bool stopflag = false;
  // The previous track, for BGM_prev.
  platform::String spoolFile;
};
