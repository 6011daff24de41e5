#pragma once
// The one background thread that decodes sounds, a piece at a time. It takes
// turns between the sounds it holds, so an effect asked for while a long
// track decodes is not kept waiting behind the whole track. The display
// thread only hands a sound over; nothing here ever waits for the display
// thread, and a reader that needs frames waits on the sound itself. Sounds
// have a worker of their own: a picture decoded meanwhile must never keep a
// playing sound from its next frames.

#include <cstddef>
#include <memory>

#include "platform/core/WorkerThread.hpp"

namespace platform {

// A sound being decoded.
class DecodeJob {
 public:
  virtual ~DecodeJob() = default;
  // Decodes about the frames given (at least a little); false once the sound
  // is complete or nobody wants it any more.
  virtual bool decodeSome(std::size_t frames) = 0;
};

class DecodeWorker {
 public:
  static DecodeWorker& shared();

  DecodeWorker() = default;
  // Ends after the piece in hand; the jobs left are dropped, and a job's
  // destructor must leave its sound complete where it stands. So must it
  // when a piece throws (no memory for the next block): the job is dropped.
  ~DecodeWorker() = default;
  DecodeWorker(const DecodeWorker&) = delete;
  DecodeWorker& operator=(const DecodeWorker&) = delete;

  // False, the job dropped, when it cannot be queued.
  bool add(std::unique_ptr<DecodeJob> job);

  // Makes the thread now rather than with the first sound, so that the pass
  // that starts a track makes none (the audio output does this when it
  // opens); false when there is no thread to be had yet.
  bool start() { return worker_.start(); }
  bool started() { return worker_.started(); }

 private:
  static constexpr std::size_t pieceFrames = 8192;

  WorkerThread worker_;
};

}  // namespace platform
