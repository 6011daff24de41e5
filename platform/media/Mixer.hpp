#pragma once
// The one mixer behind every output: up to 32 voices (music and effects
// together), each a decoded sound with its position, its remaining plays and
// its gains. The display thread starts, stops, moves and re-gains voices; the
// audio side (a device callback, or the pass for the silent and recording
// outputs) mixes. The two meet only for a short copy under a lock: a mix
// takes a snapshot of the voices, mixes without the lock, then writes the new
// positions back unless the display thread moved a voice meanwhile. So the
// display thread never waits for the device or for a mix.
//
// A voice that plays its last frame is marked finished and its completion is
// posted to the PassQueue: the display thread runs it in a later pass, where
// the channel dispatches "soundComplete".
//
// The level never jumps: a new volume or pan is reached over rampFrames
// (5 ms), and a stopped voice fades out over as long before it goes (it no
// longer counts as playing meanwhile). A voice that has not sounded yet
// takes its gains at once.
//
// A sound may still be decoding while it plays. mix() waits for the frames
// it needs, so an offline mix is the same, sample for sample, however the
// decoder keeps up; the device uses mixWithoutWaiting(), where a voice whose
// next frames are not decoded yet holds its place and goes on from there.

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
  static constexpr int rampFrames = 220;  // 5 ms at 44100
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
  // Moves a playing voice within its current play; a frame past the end of
  // the sound ends that play at the next mix.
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
  // what goes beyond the 16-bit range. Waits for frames still being decoded.
  void mix(std::int16_t* out, std::size_t frames);
  // The same for the device's thread, which must never wait.
  void mixWithoutWaiting(std::int16_t* out, std::size_t frames);

 private:
  struct Gains {
    float left = 1, right = 1;
  };
  // The gains of a voice as the mixer plays them: the level now, the level
  // it moves to, and the frames that move takes.
  struct Level {
    Gains now, target;
    int rampLeft = 0;
  };
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const SoundSamples> samples;
    std::size_t frame = 0;  // next frame of the current play
    int playsLeft = 0;      // the current play included
    Level level;
    std::uint64_t moves = 0;        // counts display-side moves, to spot them at write-back
    std::uint64_t gainChanges = 0;  // the same for new gains
    bool sounded = false;           // a mix has played some of it
    bool finished = false;
    bool released = false;  // stopped: fading out, out of the game's reach
    std::function<void()> onComplete;
  };
  struct Snapshot {
    VoiceId id;
    std::shared_ptr<const SoundSamples> samples;
    std::size_t frame;
    int playsLeft;
    Level level;
    std::uint64_t moves, gainChanges;
    bool released;
    bool played = false;
    bool faded = false;
  };

  void mixVoices(std::int16_t* out, std::size_t frames, bool waiting);
  static void mixVoice(Snapshot& s, float* sum, std::size_t frames, bool waiting);
  static void addScaled(Snapshot& s, const std::int16_t* from, float* to, std::size_t count);
  // A voice the game can reach: neither stopped nor gone.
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
