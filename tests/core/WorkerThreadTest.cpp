// The worker thread behind the work done ahead (pictures, scaled copies'
// memory, sounds): jobs run off the caller's thread, below its priority, in
// the order they come; a job in pieces lets the work added meanwhile take its
// turn between its pieces; a job that throws is dropped and the rest still run; jobs are
// freed on the worker once done; jobs not begun are dropped unrun when the
// queue is emptied or the worker goes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/ThreadPriority.hpp"
#include "platform/core/WorkerThread.hpp"

using platform::WorkerThread;

namespace {

std::chrono::steady_clock::time_point soon() { return std::chrono::steady_clock::now() + std::chrono::seconds(30); }

// What the jobs did, in order, from whichever thread.
class Log {
 public:
  void add(const std::string& what) {
    std::lock_guard<std::mutex> hold(lock_);
    lines_.push_back(what);
  }
  std::vector<std::string> lines() {
    std::lock_guard<std::mutex> hold(lock_);
    return lines_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> lines_;
};

// Notes on the log when the job that holds it is freed, and on which thread.
struct FreedNote {
  FreedNote(Log* log, std::string name, std::thread::id* freedOn = nullptr)
      : log(log), name(std::move(name)), freedOn(freedOn) {}
  FreedNote(const FreedNote&) = delete;
  FreedNote& operator=(const FreedNote&) = delete;
  Log* log;
  std::string name;
  std::thread::id* freedOn;
  ~FreedNote() {
    log->add(name + " freed");
    if (freedOn) *freedOn = std::this_thread::get_id();
  }
};

}  // namespace

TEST(WorkerThread, RunsJobsInTheOrderTheyComeOffTheCallersThread) {
  WorkerThread worker;
  Log log;
  std::atomic<bool> onCaller = false;
  const std::thread::id caller = std::this_thread::get_id();
  for (const char* name : {"a", "b", "c"}) {
    ASSERT_TRUE(worker.addOnce([&, name] {
      if (std::this_thread::get_id() == caller) onCaller = true;
      log.add(name);
    }));
  }
  ASSERT_TRUE(worker.waitUntilIdle(soon()));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(onCaller);
}

TEST(WorkerThread, AWorkerStartedAheadHasItsThreadBeforeItsFirstJob) {
  // The pass that hands a started worker its first job makes no thread.
  WorkerThread worker;
  EXPECT_FALSE(worker.started());
  ASSERT_TRUE(worker.start());
  EXPECT_TRUE(worker.started());
  ASSERT_TRUE(worker.start()) << "a second start keeps the one thread";
  std::thread::id first, second;
  ASSERT_TRUE(worker.addOnce([&] { first = std::this_thread::get_id(); }));
  ASSERT_TRUE(worker.addOnce([&] { second = std::this_thread::get_id(); }));
  ASSERT_TRUE(worker.waitUntilIdle(soon()));
  EXPECT_NE(first, std::this_thread::get_id());
  EXPECT_EQ(first, second);
}

TEST(WorkerThread, RunsBelowTheCallersPriority) {
  WorkerThread worker;
  std::atomic<bool> lowered = false;
  worker.addOnce([&] { lowered = platform::ThreadPriority::thisThreadIsLowered(); });
  ASSERT_TRUE(worker.waitUntilIdle(soon()));
  EXPECT_TRUE(lowered) << "a pass must never wait behind work done ahead";
}

TEST(WorkerThread, WorkAddedMeanwhileTakesItsTurnBetweenTheLongJobsPieces) {
  WorkerThread worker;
  Log log;
  worker.hold(true);
  int piece = 0;
  worker.add([&] {
    log.add("long " + std::to_string(++piece));
    return piece < 3;
  });
  worker.addOnce([&] { log.add("short"); });
  EXPECT_FALSE(worker.waitUntilIdle(std::chrono::steady_clock::now())) << "held: nothing runs";
  EXPECT_TRUE(log.lines().empty());
  worker.hold(false);
  ASSERT_TRUE(worker.waitUntilIdle(soon()));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"long 1", "short", "long 2", "long 3"}));
}

TEST(WorkerThread, AJobThatThrowsIsDroppedAndTheRestStillRun) {
  WorkerThread worker;
  Log log;
  int pieces = 0;
  worker.add([&]() -> bool {
    ++pieces;
    throw std::runtime_error("out of memory");
  });
  worker.addOnce([&] { log.add("after"); });
  ASSERT_TRUE(worker.waitUntilIdle(soon()));
  EXPECT_EQ(pieces, 1) << "not run again";
  EXPECT_EQ(log.lines(), std::vector<std::string>{"after"});
}

TEST(WorkerThread, AJobIsFreedOnTheWorkerOnceDone) {
  WorkerThread worker;
  Log log;
  std::thread::id freedOn;
  auto note = std::make_shared<FreedNote>(&log, "job", &freedOn);
  worker.addOnce([note] { note->log->add("ran"); });
  note.reset();
  ASSERT_TRUE(worker.waitUntilIdle(soon()));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"ran", "job freed"})) << "freed before the worker is idle";
  EXPECT_NE(freedOn, std::this_thread::get_id());
}

TEST(WorkerThread, JobsNotBegunAreDroppedUnrunWhenTheQueueIsEmptiedOrTheWorkerGoes) {
  Log log;
  {
    WorkerThread worker;
    worker.hold(true);
    auto first = std::make_shared<FreedNote>(&log, "first");
    worker.addOnce([first] { first->log->add("first ran"); });
    first.reset();
    worker.dropQueued();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"first freed"});

    auto second = std::make_shared<FreedNote>(&log, "second");
    worker.addOnce([second] { second->log->add("second ran"); });
    second.reset();
  }
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"first freed", "second freed"}));
}

TEST(WorkerThread, TheWorkerEndsAfterThePieceInHandAndRefusesWorkOnceEnding) {
  Log log;
  std::atomic<bool> started = false;
  {
    // Made before the worker, so that it outlives the piece the worker's
    // ending waits for.
    int piece = 0;
    WorkerThread worker;
    worker.add([&] {
      started = true;
      // Holds the piece in hand until the worker is ending, which it tells
      // by refusing new work.
      while (worker.addOnce([&] { log.add("queued while ending ran"); })) std::this_thread::yield();
      log.add("piece " + std::to_string(++piece));
      return true;  // never done by itself
    });
    while (!started) std::this_thread::yield();
  }
  EXPECT_EQ(log.lines(), std::vector<std::string>{"piece 1"});
}
