/*
 * Runs queued jobs on one thread, made on demand. lock_ guards the queue and the flags, and wake_
 * signals every change to them. run marks busy_ while a piece runs unlocked, and waitUntilIdle and
 * dropQueued wait on it.
 */
#include "platform/core/WorkerThread.hpp"

#include <utility>

#include "platform/core/ThreadPriority.hpp"

namespace platform {

WorkerThread::~WorkerThread() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Set under the lock so that run's wait cannot miss it; run returns at its next check, and the
    // queued jobs die with jobs_.
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool WorkerThread::add(Job job) {
  if (!job) return false;
  try {
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
    // The job is queued before the thread is made, so run finds it. When no thread can be had, the
    // job is taken back out.
    if (!startLocked()) {
      jobs_.pop_back();
      return false;
    }
  } catch (...) {
    return false;
  }
  wake_.notify_all();
  return true;
}

bool WorkerThread::addOnce(std::function<void()> work) {
  if (!work) return false;
  try {
    return add([work = std::move(work)] {
      work();
      return false;
    });
  } catch (...) {
    return false;
  }
}

bool WorkerThread::start() {
  std::lock_guard<std::mutex> hold(lock_);
  if (stopping_) return false;
  return startLocked();
}

bool WorkerThread::started() {
  std::lock_guard<std::mutex> hold(lock_);
  return thread_.joinable();
}

bool WorkerThread::startLocked() {
  if (thread_.joinable()) return true;
  try {
    thread_ = std::thread([this] { run(); });
  } catch (...) {
    return false;
  }
  return true;
}

bool WorkerThread::waitUntilIdle(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> hold(lock_);
  return wake_.wait_until(hold, deadline, [this] { return jobs_.empty() && !busy_; });
}

void WorkerThread::dropQueued() {
  // The dropped jobs are destroyed when this function returns, after the lock is let go.
  std::deque<Job> dropped;
  {
    std::unique_lock<std::mutex> hold(lock_);
    dropped.swap(jobs_);
    wake_.wait(hold, [this] { return !busy_; });
  }
  wake_.notify_all();
}

void WorkerThread::hold(bool held) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    held_ = held;
  }
  wake_.notify_all();
}

void WorkerThread::run() {
  ThreadPriority::lowerThisThread();
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || (!held_ && !jobs_.empty()); });
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    hold.unlock();
    bool more = false;
    try {
      more = job();
    } catch (...) {
      more = false;  // dropped: work done ahead never fails the game
    }
    // A finished job is freed here, outside the lock and before the thread
    // counts as idle.
    if (!more) job = nullptr;
    hold.lock();
    // A job that wants more goes to the back; if that push fails, the job is destroyed unlocked,
    // as a finished one is.
    if (more) {
      try {
        jobs_.push_back(std::move(job));  // behind the others: they take their turn
      } catch (...) {
        hold.unlock();
        job = nullptr;
        hold.lock();
      }
    }
    // busy_ falls only after the requeue, so a waiter never sees idle while a job is between
    // pieces.
    busy_ = false;
    wake_.notify_all();
  }
}

}  // namespace platform
