#pragma once
// Decoded sound as the mixer plays it: 16-bit stereo frames at the mixer's
// rate, left and right interleaved. Every sound is brought to this form once,
// when it is decoded, so that mixing never converts or resamples.
//
// A decoded sound plays while the rest of it is still being decoded in the
// background: its one decoder appends frames in blocks that never move, and
// readers on any thread see the frames published so far. Once the decoder
// finishes, the sound is complete and its length final. A sound made whole
// at once is complete from the start.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class SoundSamples {
 public:
  static constexpr int sampleRate = 44100;
  static constexpr int channels = 2;

  // A whole sound from its frames, left and right interleaved.
  explicit SoundSamples(const std::vector<std::int16_t>& interleaved);
  // An empty sound for a decoder to fill, with room for maximumFrames.
  explicit SoundSamples(std::size_t maximumFrames);
  SoundSamples(const SoundSamples&) = delete;
  SoundSamples& operator=(const SoundSamples&) = delete;

  // --- the decoder ---

  // Publishes more frames; those past the maximum are dropped.
  void append(const std::int16_t* interleaved, std::size_t frames);
  // No more frames come: the length is final. Again does nothing.
  void finish();
  bool full() const { return readyFrames() >= maximumFrames_; }

  // --- any thread, never waiting ---

  std::size_t readyFrames() const { return ready_.load(std::memory_order_acquire); }
  bool complete() const { return complete_.load(std::memory_order_acquire); }
  bool hasFrames() const { return readyFrames() > 0; }
  // The frames from frame on that lie in one piece of memory: at most count,
  // which comes back as the number given. Only for frames already ready.
  const std::int16_t* piece(std::size_t frame, std::size_t& count) const;

  // --- any thread, waiting for the decoder ---

  // Returns once at least the frames given are ready or the sound is
  // complete; gives the frames ready then.
  std::size_t waitForFrames(std::size_t frames) const;
  // The final length, once the decoder has finished.
  std::size_t frames() const;
  double milliseconds() const { return frames() * 1000.0 / sampleRate; }
  // Every frame in one copy, once the decoder has finished.
  std::vector<std::int16_t> interleaved() const;

 private:
  static constexpr std::size_t decodedBlockFrames = 32768;

  void publish(std::size_t ready, bool complete);

  std::size_t blockFrames_;
  std::size_t maximumFrames_;
  // Sized once: only the decoder sets its entries, each before the frames in
  // it are published.
  std::vector<std::unique_ptr<std::int16_t[]>> blocks_;
  std::atomic<std::size_t> ready_{0};
  std::atomic<bool> complete_{false};
  mutable std::mutex waiting_;
  mutable std::condition_variable published_;
};

}  // namespace platform
