#include "platform/media/DecodeWorker.hpp"

namespace platform {

DecodeWorker& DecodeWorker::shared() {
  static DecodeWorker worker;
  return worker;
}

DecodeWorker::DecodeWorker() : thread_([this] { run(); }) {}

DecodeWorker::~DecodeWorker() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void DecodeWorker::add(std::unique_ptr<DecodeJob> job) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

void DecodeWorker::run() {
  for (;;) {
    std::unique_ptr<DecodeJob> job;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) break;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    if (!job->decodeSome(pieceFrames)) continue;  // done: the job goes
    std::lock_guard<std::mutex> hold(lock_);
    jobs_.push_back(std::move(job));  // to the back: the others take their turn
  }
  std::deque<std::unique_ptr<DecodeJob>> left;
  {
    std::lock_guard<std::mutex> hold(lock_);
    left.swap(jobs_);
  }
}

}  // namespace platform
