#pragma once
// A thread of its own that runs jobs in the order they come, for the work the
// display thread must not do in a pass: decoding pictures and sounds, making
// memory ahead. What a job makes goes back through what the job holds (a
// picture entry, a surface, a sound's samples), under the owner's own lock;
// the display thread never waits for this thread unless it asks to.
//
// A job done in pieces returns true while it has more to do: it goes to the
// back of the queue after each piece, so that work added meanwhile takes its
// turn between the pieces. A job that returns false (or throws) is done.
//
// Nothing done ahead may fail the game: a job that cannot even be queued (no
// memory, no thread to be had) is refused, and one that throws is dropped.
// The thread starts with the first job, or earlier through start (making a
// thread can take a good part of a pass: a worker that a pass will need is
// started before it), and runs below the display thread (ThreadPriority). Jobs are destroyed on this thread
// once done, so that what they free (a large surface, say) is freed here.
// The destructor ends the thread after the piece in hand; the jobs left are
// destroyed unrun.
//
// Thread-safe.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class WorkerThread {
 public:
  // True while there is more to do.
  using Job = std::function<bool()>;

  WorkerThread() = default;
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Queues the job; false when it cannot be queued, the job dropped then.
  bool add(Job job);
  // The same for work done at one go.
  bool addOnce(std::function<void()> work);

  // Makes the thread now, if it is not made yet, so that no later add makes
  // it; false when there is no thread to be had (add tries again then).
  bool start();
  // Whether the thread is made.
  bool started();

  // Waits until no job is queued or running, or until the deadline; whether
  // none is. A job held back (hold) counts as queued.
  bool waitUntilIdle(std::chrono::steady_clock::time_point deadline);

  // Drops the jobs not begun and waits for the piece in hand; what a test
  // does to start afresh.
  void dropQueued();

  // For tests: while held, no job starts (a test sees the display thread's
  // side before the work is done).
  void hold(bool held);

 private:
  void run();
  // Makes the thread unless it is made; the lock is held.
  bool startLocked();

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool busy_ = false, held_ = false, stopping_ = false;
  std::thread thread_;
};

}  // namespace platform
