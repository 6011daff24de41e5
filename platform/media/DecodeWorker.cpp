/*
 * Queues each job as a task that shares ownership of it and decodes pieceFrames frames per call; a
 * null job or a throw gives false.
 */
#include "platform/media/DecodeWorker.hpp"

namespace platform {

DecodeWorker& DecodeWorker::shared() {
  static DecodeWorker worker;
  return worker;
}

bool DecodeWorker::add(std::unique_ptr<DecodeJob> job) {
  if (!job) return false;
  try {
    std::shared_ptr<DecodeJob> held(std::move(job));
    return worker_.add([held] { return held->decodeSome(pieceFrames); });
  } catch (...) {
    return false;
  }
}

}  // namespace platform
