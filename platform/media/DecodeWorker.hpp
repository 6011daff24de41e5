#pragma once
// The one background thread that decodes sounds, a piece at a time. It takes
// turns between the sounds it holds, so an effect asked for while a long
// track decodes is not kept waiting behind the whole track. The display
// thread only hands a sound over; nothing here ever waits for the display
// thread, and a reader that needs frames waits on the sound itself.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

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

  DecodeWorker();
  // Ends after the piece in hand; the jobs left are dropped, and a job's
  // destructor must leave its sound complete where it stands.
  ~DecodeWorker();
  DecodeWorker(const DecodeWorker&) = delete;
  DecodeWorker& operator=(const DecodeWorker&) = delete;

  void add(std::unique_ptr<DecodeJob> job);

 private:
  static constexpr std::size_t pieceFrames = 8192;

  void run();

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::unique_ptr<DecodeJob>> jobs_;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace platform
