/*
 * Ties a channel to one mixer voice. start() opens the voice, and the other methods pass through
 * to the mixer while the voice exists. Once the voice is stopped or finished, the channel falls
 * back on its own stored position.
 */
#include "platform/media/SoundChannel.hpp"

#include <cmath>

namespace platform {

namespace {

std::size_t frameAt(double milliseconds) {
  if (!(milliseconds > 0)) return 0;  // negative and NaN start at the beginning
  // Rounds to the nearest frame: 1000 ms gives 44100, and 0.01 ms gives 0.
  const double frame = std::round(milliseconds * SoundSamples::sampleRate / 1000.0);
  // Huge values are capped so the conversion to size_t stays in range.
  if (frame >= 1e15) return static_cast<std::size_t>(1e15);
  return static_cast<std::size_t>(frame);
}

double millisecondsAt(std::size_t frame) { return frame * 1000.0 / SoundSamples::sampleRate; }

}  // namespace

SoundChannel::SoundChannel(std::shared_ptr<const SoundSamples> samples, const SoundTransform& transform)
    : samples_(std::move(samples)), transform_(transform) {}

SoundChannel::~SoundChannel() = default;

std::shared_ptr<SoundChannel> SoundChannel::start(std::shared_ptr<const SoundSamples> samples, double startMilliseconds,
                                                  int plays, const SoundTransform& transform) {
  if (!samples || !samples->hasFrames()) return nullptr;
  std::shared_ptr<SoundChannel> channel(new SoundChannel(samples, transform));
  // The completion holds the channel: the mixer keeps it while it plays.
  auto voice =
      Mixer::shared().start(samples, frameAt(startMilliseconds), plays, transform, [channel] { channel->complete(); });
  if (!voice) return nullptr;
  channel->voice_ = voice;
  return channel;
}

void SoundChannel::complete() {
  voice_.reset();
  // After completion the position reads back as the full length of one play.
  position_ = samples_->milliseconds();
  Event event(Event::SOUND_COMPLETE);
  dispatchEvent(event);
}

void SoundChannel::stop() {
  if (!voice_) return;
  // When the mixer has already dropped the voice, the position stored before stays.
  if (auto frame = Mixer::shared().stop(*voice_)) position_ = millisecondsAt(*frame);
  voice_.reset();
}

double SoundChannel::position() const {
  if (voice_)
    if (auto frame = Mixer::shared().frame(*voice_)) return millisecondsAt(*frame);
  return position_;
}

void SoundChannel::setPosition(double milliseconds) {
  if (voice_) {
    Mixer::shared().setFrame(*voice_, frameAt(milliseconds));
    return;
  }
  // Without a voice, only the stored position changes.
  position_ = milliseconds;
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
  // The transform is stored even without a voice, so soundTransform() reads back what was set.
  transform_ = transform;
  if (voice_) Mixer::shared().setTransform(*voice_, transform);
}

bool SoundChannel::playing() const { return voice_ && Mixer::shared().playing(*voice_); }

}  // namespace platform
