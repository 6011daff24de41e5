#include "platform/media/Mixer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/PassQueue.hpp"

namespace platform {

Mixer& Mixer::shared() {
  static Mixer mixer;
  return mixer;
}

Mixer::Mixer() {
  voices_.reserve(voiceLimit);
  snapshot_.reserve(voiceLimit);
  completed_.reserve(voiceLimit);
}

Mixer::Voice* Mixer::find(VoiceId id) {
  for (Voice& voice : voices_)
    if (voice.id == id) return &voice;
  return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
  for (const Voice& voice : voices_)
    if (voice.id == id) return &voice;
  return nullptr;
}

std::optional<Mixer::VoiceId> Mixer::start(std::shared_ptr<const SoundSamples> samples, std::size_t startFrame,
                                           int plays, const SoundTransform& transform,
                                           std::function<void()> onComplete) {
  if (!samples || samples->frames() == 0) return std::nullopt;
  std::lock_guard<std::mutex> hold(lock_);
  const auto playing = std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished; });
  if (static_cast<std::size_t>(playing) >= voiceLimit) return std::nullopt;
  Voice voice;
  voice.id = nextId_++;
  voice.frame = std::min(startFrame, samples->frames());
  voice.samples = std::move(samples);
  voice.playsLeft = std::max(plays, 1);
  voice.leftGain = static_cast<float>(transform.leftGain());
  voice.rightGain = static_cast<float>(transform.rightGain());
  voice.onComplete = std::move(onComplete);
  voices_.push_back(std::move(voice));
  return voices_.back().id;
}

std::optional<std::size_t> Mixer::stop(VoiceId id) {
  std::function<void()> dropped;  // destroyed outside the lock
  std::lock_guard<std::mutex> hold(lock_);
  auto at = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  if (at == voices_.end()) return std::nullopt;
  const std::size_t frame = at->frame;
  dropped = std::move(at->onComplete);
  voices_.erase(at);
  return frame;
}

std::optional<std::size_t> Mixer::frame(VoiceId id) const {
  std::lock_guard<std::mutex> hold(lock_);
  const Voice* voice = find(id);
  if (!voice) return std::nullopt;
  return voice->frame;
}

void Mixer::setFrame(VoiceId id, std::size_t frame) {
  std::lock_guard<std::mutex> hold(lock_);
  Voice* voice = find(id);
  if (!voice || voice->finished) return;
  voice->frame = std::min(frame, voice->samples->frames());
  ++voice->moves;
}

void Mixer::setTransform(VoiceId id, const SoundTransform& transform) {
  std::lock_guard<std::mutex> hold(lock_);
  Voice* voice = find(id);
  if (!voice) return;
  voice->leftGain = static_cast<float>(transform.leftGain());
  voice->rightGain = static_cast<float>(transform.rightGain());
}

bool Mixer::playing(VoiceId id) const {
  std::lock_guard<std::mutex> hold(lock_);
  const Voice* voice = find(id);
  return voice && !voice->finished;
}

std::size_t Mixer::playingVoices() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<std::size_t>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished; }));
}

void Mixer::reset() {
  std::vector<Voice> dropped;
  std::lock_guard<std::mutex> hold(lock_);
  dropped.swap(voices_);
  voices_.reserve(voiceLimit);
}

void Mixer::mix(std::int16_t* out, std::size_t frames) {
  std::lock_guard<std::mutex> mixing(mixing_);

  snapshot_.clear();
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const Voice& v : voices_)
      if (!v.finished) snapshot_.push_back({v.id, v.samples, v.frame, v.playsLeft, v.leftGain, v.rightGain, v.moves});
  }

  accumulator_.assign(frames * SoundSamples::channels, 0.0f);
  float* sum = accumulator_.data();
  for (Snapshot& s : snapshot_) {
    const std::int16_t* source = s.samples->interleaved.data();
    const std::size_t length = s.samples->frames();
    std::size_t done = 0;
    // Each round either plays frames or ends a play, so it always finishes.
    while (done < frames && s.playsLeft > 0) {
      const std::size_t count = std::min(length - s.frame, frames - done);
      const std::int16_t* from = source + s.frame * 2;
      float* to = sum + done * 2;
      for (std::size_t i = 0; i < count; ++i) {
        to[2 * i] += from[2 * i] * s.leftGain;
        to[2 * i + 1] += from[2 * i + 1] * s.rightGain;
      }
      done += count;
      s.frame += count;
      if (s.frame >= length) {
        --s.playsLeft;
        if (s.playsLeft > 0) s.frame = 0;
      }
    }
  }

  for (std::size_t i = 0; i < frames * SoundSamples::channels; ++i)
    out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(sum[i], -32768.0f, 32767.0f)));

  completed_.clear();
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const Snapshot& s : snapshot_) {
      Voice* voice = find(s.id);
      // Stopped meanwhile, or moved by the display thread: its word stands.
      if (!voice || voice->moves != s.moves) continue;
      voice->frame = s.frame;
      voice->playsLeft = s.playsLeft;
      if (s.playsLeft == 0) {
        voice->finished = true;
        const VoiceId id = s.id;
        completed_.push_back([this, id] {
          std::function<void()> onComplete;
          {
            std::lock_guard<std::mutex> hold(lock_);
            auto at = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
            // Stopped (or reset) before this pass: no completion.
            if (at == voices_.end() || !at->finished) return;
            onComplete = std::move(at->onComplete);
            voices_.erase(at);
          }
          if (onComplete) onComplete();
        });
      }
    }
  }
  // The snapshot's references to the samples go now, outside the lock.
  snapshot_.clear();
  for (auto& completion : completed_) PassQueue::post(std::move(completion));
  completed_.clear();
}

}  // namespace platform
