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
    if (voice.id == id && !voice.released) return &voice;
  return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
  for (const Voice& voice : voices_)
    if (voice.id == id && !voice.released) return &voice;
  return nullptr;
}

std::optional<Mixer::VoiceId> Mixer::start(std::shared_ptr<const SoundSamples> samples, std::size_t startFrame,
                                           int plays, const SoundTransform& transform,
                                           std::function<void()> onComplete) {
  if (!samples || !samples->hasFrames()) return std::nullopt;
  std::lock_guard<std::mutex> hold(lock_);
  const auto playing =
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished && !v.released; });
  if (static_cast<std::size_t>(playing) >= voiceLimit) return std::nullopt;
  Voice voice;
  voice.id = nextId_++;
  voice.frame = startFrame;
  voice.samples = std::move(samples);
  voice.playsLeft = std::max(plays, 1);
  voice.level.now =
      voice.level.target = {static_cast<float>(transform.leftGain()), static_cast<float>(transform.rightGain())};
  voice.onComplete = std::move(onComplete);
  voices_.push_back(std::move(voice));
  return voices_.back().id;
}

std::optional<std::size_t> Mixer::stop(VoiceId id) {
  std::function<void()> dropped;  // destroyed outside the lock
  std::shared_ptr<const SoundSamples> samples;
  std::lock_guard<std::mutex> hold(lock_);
  Voice* voice = find(id);
  if (!voice) return std::nullopt;
  const std::size_t frame = voice->frame;
  dropped = std::move(voice->onComplete);
  if (voice->sounded && !voice->finished) {
    // Fades out from the level it plays at, then goes.
    voice->released = true;
    voice->level.target = {0, 0};
    voice->level.rampLeft = rampFrames;
    ++voice->gainChanges;
    return frame;
  }
  samples = std::move(voice->samples);
  voices_.erase(voices_.begin() + (voice - voices_.data()));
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
  voice->frame = frame;
  ++voice->moves;
}

void Mixer::setTransform(VoiceId id, const SoundTransform& transform) {
  std::lock_guard<std::mutex> hold(lock_);
  Voice* voice = find(id);
  if (!voice) return;
  voice->level.target = {static_cast<float>(transform.leftGain()), static_cast<float>(transform.rightGain())};
  if (voice->sounded) {
    voice->level.rampLeft = rampFrames;
  } else {
    voice->level.now = voice->level.target;
    voice->level.rampLeft = 0;
  }
  ++voice->gainChanges;
}

bool Mixer::playing(VoiceId id) const {
  std::lock_guard<std::mutex> hold(lock_);
  const Voice* voice = find(id);
  return voice && !voice->finished;
}

std::size_t Mixer::playingVoices() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<std::size_t>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished && !v.released; }));
}

void Mixer::reset() {
  std::vector<Voice> dropped;
  std::lock_guard<std::mutex> hold(lock_);
  dropped.swap(voices_);
  voices_.reserve(voiceLimit);
}

void Mixer::mix(std::int16_t* out, std::size_t frames) { mixVoices(out, frames, true); }

void Mixer::mixWithoutWaiting(std::int16_t* out, std::size_t frames) { mixVoices(out, frames, false); }

namespace {

// The common case, kept apart so that the compiler sees the buffers never overlap.
void addSteady(const std::int16_t* __restrict from, float* __restrict to, std::size_t count, float left, float right) {
  for (std::size_t i = 0; i < count; ++i) {
    to[2 * i] += from[2 * i] * left;
    to[2 * i + 1] += from[2 * i + 1] * right;
  }
}

}  // namespace

void Mixer::addScaled(Snapshot& s, const std::int16_t* from, float* to, std::size_t count) {
  Level& level = s.level;
  std::size_t i = 0;
  // Along the ramp the gains move by an equal step each frame, and land on
  // the target exactly.
  for (; i < count && level.rampLeft > 0; ++i) {
    level.now.left += (level.target.left - level.now.left) / static_cast<float>(level.rampLeft);
    level.now.right += (level.target.right - level.now.right) / static_cast<float>(level.rampLeft);
    if (--level.rampLeft == 0) level.now = level.target;
    to[2 * i] += from[2 * i] * level.now.left;
    to[2 * i + 1] += from[2 * i + 1] * level.now.right;
  }
  addSteady(from + 2 * i, to + 2 * i, count - i, level.now.left, level.now.right);
}

void Mixer::mixVoice(Snapshot& s, float* sum, std::size_t frames, bool waiting) {
  const SoundSamples& samples = *s.samples;
  std::size_t done = 0;
  // Each round plays frames, ends a play, or waits for the decoder, so it
  // always finishes. The end of a play is settled even when the block is
  // full, so a voice that ends with the block is finished in this mix.
  while (s.playsLeft > 0) {
    const bool complete = samples.complete();  // before the count: then the count is final
    const std::size_t ready = samples.readyFrames();
    if (s.frame >= ready && !complete) {
      if (!waiting) return;  // holds its place until its frames are decoded
      samples.waitForFrames(s.frame + std::max<std::size_t>(frames - done, 1));
      continue;
    }
    if (s.frame >= ready) {
      --s.playsLeft;
      if (s.playsLeft > 0) s.frame = 0;
      continue;
    }
    if (done == frames) return;
    std::size_t count = std::min(ready - s.frame, frames - done);
    const std::int16_t* from = samples.piece(s.frame, count);
    addScaled(s, from, sum + done * 2, count);
    done += count;
    s.frame += count;
    s.played = true;
    if (s.released && s.level.rampLeft == 0) {
      s.faded = true;
      return;
    }
  }
}

void Mixer::mixVoices(std::int16_t* out, std::size_t frames, bool waiting) {
  std::lock_guard<std::mutex> mixing(mixing_);

  snapshot_.clear();
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const Voice& v : voices_)
      if (!v.finished)
        snapshot_.push_back({v.id, v.samples, v.frame, v.playsLeft, v.level, v.moves, v.gainChanges, v.released});
  }

  accumulator_.assign(frames * SoundSamples::channels, 0.0f);
  for (Snapshot& s : snapshot_) mixVoice(s, accumulator_.data(), frames, waiting);

  const float* sum = accumulator_.data();
  for (std::size_t i = 0; i < frames * SoundSamples::channels; ++i)
    out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(sum[i], -32768.0f, 32767.0f)));

  completed_.clear();
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const Snapshot& s : snapshot_) {
      auto at = std::find_if(voices_.begin(), voices_.end(), [&s](const Voice& v) { return v.id == s.id; });
      if (at == voices_.end()) continue;  // stopped before it sounded, or reset
      Voice* voice = &*at;
      // A stopped voice that has faded out, or played to its end meanwhile, goes.
      if (voice->released && (s.faded || (s.playsLeft == 0 && voice->moves == s.moves))) {
        voices_.erase(at);
        continue;
      }
      if (s.played) voice->sounded = true;
      // The level heard stands; a new target set meanwhile ramps on from it.
      voice->level.now = s.level.now;
      if (voice->gainChanges == s.gainChanges) voice->level.rampLeft = s.level.rampLeft;
      // Moved by the display thread meanwhile: its word stands.
      if (voice->moves != s.moves) continue;
      voice->frame = s.frame;
      voice->playsLeft = s.playsLeft;
      if (s.playsLeft == 0 && !voice->released) {
        voice->finished = true;
        const VoiceId id = s.id;
        completed_.push_back([this, id] {
          std::function<void()> onComplete;
          {
            std::lock_guard<std::mutex> hold(lock_);
            auto at = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
            // Stopped (or reset) before this pass: no completion.
            if (at == voices_.end() || !at->finished || at->released) return;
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
