/*
 * Holds one sound, one channel and the name of the loaded track in soundfile. BGM switches tracks
 * by stopping the channel, then loading and playing with a completion listener. It keeps the track
 * it left in spoolFile for BGM_prev. play honours stopflag and the current volume, and every call
 * traces through sysTitle or sys.
 */
#include "SongPlayer.hpp"

#include <exception>

#include "platform/assets/Assets.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Trace.hpp"

using platform::String;

SongPlayer::SongPlayer() {
  sysTitle(u"new");
  // The starting volume is the fifth step, or 0 when there are fewer than five.
  _volume = Vols.size() >= 5 ? Vols[4] : 0;
  _soundTransform = platform::SoundTransform(1.0, 0);
}

void SongPlayer::BGM(const String& path) {
  sysTitle(u"BGM:" + path + u"( now file is = " + soundfile + u")");
  if (path == soundfile) {
    // The same track again: it starts over from its beginning on the one
    // channel the player holds, so a later stop or volume change reaches
    // all the music there is.
    stopLoop();
    playLoop();
    return;
  }
  if (path == u"none") {
    stopLoop();
    soundfile = u"none";
    return;
  }
  sys(u"-------- change ----------");
  // The track being left is remembered so BGM_prev can return to it.
  spoolFile = soundfile;
  stopLoop();
  loadSound(path);
  playLoop();
}

void SongPlayer::BGM_prev() {
  sysTitle(u"BGM_prev:" + spoolFile + u" ( now File is = " + soundfile);
  // Only a remembered track other than the current one is restored.
  if (spoolFile != soundfile && !spoolFile.empty()) {
    sys(u"-------- spool change ----------");
    stopLoop();
    loadSound_spool();
    playLoop();
  }
}

void SongPlayer::stop() { stopLoop(); }

void SongPlayer::reStart() { playLoop(); }

void SongPlayer::loadSound(const String& path) {
  sysTitle(u"playSound : " + path + u" (prev sound:" + soundfile);
  if (path == soundfile) return;
  // Set before the load: a track that fails to load is not tried again.
  soundfile = path;
  sys(u"read sound [" + path + u"]");
  try {
    // If getSound throws, _sound is left as the fresh empty Sound, not the earlier track.
    _sound = std::make_shared<platform::Sound>();
    _sound = platform::Assets::getSound(path, true);
  } catch (const platform::Error& error) {
    platform::trace(error.text());
  } catch (const std::exception& error) {
    platform::trace(error.what());
  }
}

void SongPlayer::_soundCompleteHandler(platform::Event&) {
  sysTitle(u"_soundCompleteHandler");
  // play, not playLoop: the new channel carries no listener, so the music
  // ends after this second run.
  play();
}

void SongPlayer::playLoop() {
  sysTitle(u"playLoop");
  play();
  if (!_soundChannel) return;
  sys(u"sound add Event");
  _soundChannel->addEventListener(platform::Event::SOUND_COMPLETE, this, &SongPlayer::_soundCompleteHandler);
}

void SongPlayer::play() {
  sysTitle(u"play");
  if (stopflag) {
    sys(u"sound is stopping ... (SE to BGM ?)");
    return;
  }
  if (!_sound) return;
  sys(u"sound:" + _sound->toString());
  try {
    _soundTransform.volume = _volume;
    sys(u"volume okey");
    // The track starts at 0 with 999 loops at the current volume.
    _soundChannel = _sound->play(0, 999, _soundTransform);
    sys(u"okey");
  } catch (const platform::Error& error) {
    sys(error.text());
  } catch (const std::exception& error) {
    sys(platform::fromUtf8(error.what()));
  }
}

void SongPlayer::stopLoop() {
  sysTitle(u"stopLoop");
  sysTitle(u"soundStop");
  if (_soundChannel) {
    _soundChannel->stop();
    _soundChannel->setPosition(0);
  }
  if (_soundChannel) {
    sys(u"sound remove Event");
    // The listener comes off the channel that was stopped; soundStop, by contrast, leaves it on.
    _soundChannel->removeEventListener(platform::Event::SOUND_COMPLETE, this, &SongPlayer::_soundCompleteHandler);
  }
}

void SongPlayer::soundStop() {
  sysTitle(u"soundStop");
  if (_soundChannel) {
    _soundChannel->stop();
    _soundChannel->setPosition(0);
  }
}

void SongPlayer::spool_set() { spoolFile = soundfile; }

void SongPlayer::spool_clear() { spoolFile = String(); }

// An empty spool loads nothing and keeps the current sound.
void SongPlayer::loadSound_spool() {
  if (spoolFile.empty()) return;
  loadSound(spoolFile);
}

void SongPlayer::setVolume(int index) {
  // The index is tested as unsigned, so a negative one falls outside the range and gives volume 0;
  // index 2 gives Vols[2].
  const double value = static_cast<unsigned>(index) < Vols.size() ? Vols[static_cast<unsigned>(index)] : 0;
  _volume = value;
  if (_soundChannel) {
    // A playing track changes volume at once.
    _soundTransform.volume = value;
    _soundChannel->setSoundTransform(_soundTransform);
  }
}

// The two trace prefixes differ only in the case of "sound".
void SongPlayer::sysTitle(const String& text) { platform::trace(u"|sound|" + text); }

void SongPlayer::sys(const String& text) { platform::trace(u"|Sound|" + text); }
