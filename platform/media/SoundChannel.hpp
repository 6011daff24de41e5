#pragma once
// One playback of a Sound. It dispatches "soundComplete" (on the display
// thread, in the pass after the mix played its last frame) once its last play
// has ended; a stopped channel stays silent and sends nothing. The mixer keeps
// a playing channel alive, so a channel the game lets go of still plays to its
// end and still tells its listeners.

#include <memory>
#include <optional>

#include "platform/events/EventDispatcher.hpp"
#include "platform/media/Mixer.hpp"
#include "platform/media/SoundSamples.hpp"
#include "platform/media/SoundTransform.hpp"

namespace platform {

class SoundChannel : public EventDispatcher {
 public:
  // Sound::play makes channels; this starts the voice, or gives none when the
  // mixer refuses it (no data, or every voice already plays).
  static std::shared_ptr<SoundChannel> start(std::shared_ptr<const SoundSamples> samples, double startMilliseconds,
                                             int plays, const SoundTransform& transform);

  ~SoundChannel() override;

  // Silences the channel for good (what sounds fades out over the mixer's
  // 5 ms ramp); its position stays where it stopped.
  void stop();

  // Milliseconds into the current play. Setting it moves a playing channel
  // there at once; on a stopped or finished one it only changes what reads back.
  double position() const;
  void setPosition(double milliseconds);

  const SoundTransform& soundTransform() const { return transform_; }
  // Applies to the playing sound at once: the mix reaches the new level
  // over the mixer's 5 ms ramp.
  void setSoundTransform(const SoundTransform& transform);

  // Whether the mixer still plays it (false once stopped or finished).
  bool playing() const;

 private:
  explicit SoundChannel(std::shared_ptr<const SoundSamples> samples, const SoundTransform& transform);
  void complete();

  std::shared_ptr<const SoundSamples> samples_;
  SoundTransform transform_;
  std::optional<Mixer::VoiceId> voice_;  // none once stopped or finished
  double position_ = 0;                  // milliseconds, once there is no voice
};

}  // namespace platform
