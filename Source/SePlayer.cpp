#include "SePlayer.hpp"

#include <exception>

#include "platform/assets/Assets.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Trace.hpp"

using platform::String;

SePlayer::SePlayer() {
  _volume = Vols.size() >= 5 ? Vols[4] : 0;
  _soundTransform = platform::SoundTransform(1.0, 0);
}

void SePlayer::stop_p() {
  if (_soundChannel) {
    pos = _soundChannel->position();
    _soundChannel->stop();
  }
}

void SePlayer::play_p() {
  // One play from the kept position, at the platform's own volume.
  if (_sound) _soundChannel = _sound->play(pos);
}

void SePlayer::SE(const String& path) {
  loadSound(path);
  play();
}

void SePlayer::loadSound(const String& path) {
  try {
    _sound = std::make_shared<platform::Sound>();
    // Looked up on every request; the asset cache gives the same sound.
    _sound = platform::Assets::getSound(path, true);
  } catch (const platform::Error& error) {
    platform::trace(error.text());
  } catch (const std::exception& error) {
    platform::trace(error.what());
  }
}

void SePlayer::setVolume(int index) {
  const double value = static_cast<unsigned>(index) < Vols.size() ? Vols[static_cast<unsigned>(index)] : 0;
  _volume = value;
  if (_soundChannel) {
    // Only the newest effect changes; older ones keep their volume.
    _soundTransform.volume = value;
    _soundChannel->setSoundTransform(_soundTransform);
  }
}

void SePlayer::play() {
  if (!_sound) return;
  _soundTransform.volume = _volume;
  // The channel before is neither stopped nor kept: effects overlap.
  _soundChannel = _sound->play(0, 1, _soundTransform);
}

void SePlayer::stop() {
  if (_soundChannel) _soundChannel->stop();
}

std::shared_ptr<platform::SoundChannel> SePlayer::getSoundChannel() { return _soundChannel; }

void SePlayer::sysTitle(const String&) {}

void SePlayer::sys(const String&) {}
