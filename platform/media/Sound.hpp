#pragma once
// A sound the game can play: decoded once (Ogg Vorbis through libvorbisfile),
// resampled to the mixer's rate, then played any number of times at once.
// A decoded sound is ready to play as soon as it is made: the decoding goes
// on in the background while it plays.

#include <memory>
#include <optional>

#include "platform/core/Bytes.hpp"
#include "platform/core/String.hpp"
#include "platform/media/SoundChannel.hpp"
#include "platform/media/SoundSamples.hpp"
#include "platform/media/SoundTransform.hpp"

namespace platform {

class Sound {
 public:
  // A new empty sound: it holds no data and plays nothing.
  Sound() = default;
  explicit Sound(std::shared_ptr<const SoundSamples> samples);

  // Decodes Ogg Vorbis bytes; none when they give no sound data. This is the
  // decoder the asset system plugs in for "SOUND" and "MUSIC" entries.
  static std::shared_ptr<Sound> fromBytes(const Bytes& bytes);

  // Plays from startMilliseconds into the sound. A loop count of 2 or more
  // plays the sound that many times in a row on the one channel (the later
  // plays from its beginning); 0 or 1 plays it once. None when the sound holds
  // no data or every channel of the mixer already plays.
  std::shared_ptr<SoundChannel> play(double startMilliseconds = 0, int loops = 0,
                                     std::optional<SoundTransform> transform = std::nullopt) const;

  bool hasData() const { return samples_ && samples_->hasFrames(); }
  // The length of one play, in milliseconds (0 without data). It waits for
  // the decoding to finish; playing never does.
  double length() const { return samples_ ? samples_->milliseconds() : 0.0; }
  const std::shared_ptr<const SoundSamples>& samples() const { return samples_; }

  // The text form that traces show.
  String toString() const { return u"[object Sound]"; }

 private:
  std::shared_ptr<const SoundSamples> samples_;
};

}  // namespace platform
