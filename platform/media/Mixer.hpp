#pragma once
// The one mixer behind every output: up to 32 voices (music and effects
// together), each a decoded sound with its position, its remaining plays and
// its gains. The display thread starts, stops, moves and re-gains voices; the
// audio side (a device callback, or the pass for the silent and recording
// outputs) calls mix(). The two meet only for a short copy under a lock: mix()
// takes a snapshot of the voices, mixes without the lock, then writes the new
// positions back unless the display thread moved a voice meanwhile. So the
// display thread never waits for the device or for a mix.
//
// A voice that plays its last frame is marked finished and its completion is
// posted to the PassQueue: the display thread runs it in a later pass, where
// the channel dispatches "soundComplete".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/media/SoundSamples.hpp"
#include "platform/media/SoundTransform.hpp"

namespace platform {

class Mixer {
 public:
  static constexpr std::size_t voiceLimit = 32;
  using VoiceId = std::uint64_t;

  // The mixer every Sound plays through.
  static Mixer& shared();

  Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // --- display thread ---

  // Starts a voice at the frame given (within the first play), for the number
  // of plays given (at least 1). None when the limit of voices already plays.
  // onComplete is posted to the PassQueue after the last play; it is dropped
  // unrun when the voice is stopped first.
  std::optional<VoiceId> start(std::shared_ptr<const SoundSamples> samples, std::size_t startFrame, int plays,
                               const SoundTransform& transform, std::function<void()> onComplete);
  // Removes the voice (playing or finished); returns its frame within the
  // current play, none when it is gone already.
  std::optional<std::size_t> stop(VoiceId id);
  // The frame within the current play; none when the voice is gone.
  std::optional<std::size_t> frame(VoiceId id) const;
  // Moves a playing voice within its current play (clamped to the sound).
  void setFrame(VoiceId id, std::size_t frame);
  void setTransform(VoiceId id, const SoundTransform& transform);
  // Whether the voice still plays (not stopped, not past its last play).
  bool playing(VoiceId id) const;
  // Voices that still play (finished ones do not count).
  std::size_t playingVoices() const;
  // Drops every voice without completions; for tests that start afresh.
  void reset();

  // --- audio side ---

  // Mixes the next frames into out (interleaved stereo, 16 bits), clipping
  // what goes beyond the 16-bit range.
  void mix(std::int16_t* out, std::size_t frames);

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const SoundSamples> samples;
    std::size_t frame = 0;  // next frame of the current play
    int playsLeft = 0;      // the current play included
    float leftGain = 1, rightGain = 1;
    std::uint64_t moves = 0;  // counts display-side moves, to spot them at write-back
    bool finished = false;
    std::function<void()> onComplete;
  };
  struct Snapshot {
    VoiceId id;
    std::shared_ptr<const SoundSamples> samples;
    std::size_t frame;
    int playsLeft;
    float leftGain, rightGain;
    std::uint64_t moves;
  };

  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;

  mutable std::mutex lock_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;

  // Used by mix() only (one audio side at a time).
  std::mutex mixing_;
  std::vector<Snapshot> snapshot_;
  std::vector<float> accumulator_;
  std::vector<std::function<void()>> completed_;
};

}  // namespace platform
