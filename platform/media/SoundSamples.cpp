/*
 * Stores frames in fixed blocks that are allocated once and never move, so readers can hold
 * pointers into them while the decoder appends more. The decoder copies frames first, then
 * publish() raises the ready count under the mutex and wakes any waiters. Readers that must not
 * wait read the count atomically and touch only frames below it.
 */
#include "platform/media/SoundSamples.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

SoundSamples::SoundSamples(const std::vector<std::int16_t>& interleaved)
    : blockFrames_(std::max<std::size_t>(interleaved.size() / channels, 1)),
      maximumFrames_(interleaved.size() / channels),
      blocks_(1) {
  blocks_[0].reset(new std::int16_t[blockFrames_ * channels]());
  std::copy(interleaved.begin(), interleaved.begin() + maximumFrames_ * channels, blocks_[0].get());
  publish(maximumFrames_, true);
}

SoundSamples::SoundSamples(std::size_t maximumFrames)
    : blockFrames_(decodedBlockFrames),
      maximumFrames_(maximumFrames),
      blocks_(maximumFrames / decodedBlockFrames + 1) {}

void SoundSamples::append(const std::int16_t* interleaved, std::size_t frames) {
  if (complete()) return;
  std::size_t at = readyFrames();  // only the decoder moves it
  frames = std::min(frames, maximumFrames_ - at);
  if (frames == 0) return;
  while (frames > 0) {
    const std::size_t block = at / blockFrames_, offset = at % blockFrames_;
    if (!blocks_[block]) blocks_[block].reset(new std::int16_t[blockFrames_ * channels]);
    const std::size_t count = std::min(frames, blockFrames_ - offset);
    std::memcpy(blocks_[block].get() + offset * channels, interleaved, count * channels * sizeof(std::int16_t));
    interleaved += count * channels;
    at += count;
    frames -= count;
  }
  // The count is published only after every copy, so a reader never sees a frame before its data
  // is written.
  publish(at, false);
}

void SoundSamples::finish() {
  if (!complete()) publish(readyFrames(), true);
}

void SoundSamples::publish(std::size_t ready, bool complete) {
  {
    // Storing under the lock means a waiter that checked the count just before cannot miss the
    // notification.
    std::lock_guard<std::mutex> hold(waiting_);
    ready_.store(ready, std::memory_order_release);
    if (complete) complete_.store(true, std::memory_order_release);
  }
  published_.notify_all();
}

const std::int16_t* SoundSamples::piece(std::size_t frame, std::size_t& count) const {
  const std::size_t block = frame / blockFrames_, offset = frame % blockFrames_;
  // For example, frame 32760 with count 100 in a 32768-frame block gives 8.
  count = std::min(count, blockFrames_ - offset);
  return blocks_[block].get() + offset * channels;
}

std::size_t SoundSamples::waitForFrames(std::size_t frames) const {
  std::unique_lock<std::mutex> hold(waiting_);
  published_.wait(hold, [&] { return complete() || readyFrames() >= frames; });
  return readyFrames();
}

// Asking for more frames than any sound can hold returns only on completion.
std::size_t SoundSamples::frames() const { return waitForFrames(std::numeric_limits<std::size_t>::max()); }

std::vector<std::int16_t> SoundSamples::interleaved() const {
  const std::size_t length = frames();
  std::vector<std::int16_t> all(length * channels);
  for (std::size_t at = 0; at < length;) {
    std::size_t count = length - at;
    const std::int16_t* from = piece(at, count);
    std::copy(from, from + count * channels, all.begin() + at * channels);
    at += count;
  }
  return all;
}

}  // namespace platform
