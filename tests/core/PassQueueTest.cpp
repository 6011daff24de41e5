/*
 * Tests the process-wide PassQueue. Work given to post is held until beginPass takes what is
 * queued so far, and deliver then runs that batch in posting order. Work posted after beginPass,
 * even from inside a delivery, waits for the next beginPass. post may be called from several
 * threads at once, and clear drops everything queued. The fixture clears the queue before and
 * after each test because the queue outlives any one test.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/PassQueue.hpp"

namespace PassQueue = platform::PassQueue;

namespace {
class PassQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { PassQueue::clear(); }
  void TearDown() override { PassQueue::clear(); }
  // One full pass: take the current batch, then run it.
  void pass() {
    PassQueue::beginPass();
    PassQueue::deliver();
  }
};
}  // namespace

TEST_F(PassQueueTest, DeliversInPostingOrderOnlyAfterThePassBegins) {
  std::vector<int> seen;
  PassQueue::post([&] { seen.push_back(1); });
  PassQueue::post([&] { seen.push_back(2); });
  PassQueue::deliver();  // not taken by a pass yet
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(PassQueue::pending());
  pass();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_FALSE(PassQueue::pending());
}

TEST_F(PassQueueTest, WorkPostedAfterThePassBeganWaitsForTheNext) {
  std::vector<std::string> seen;
  PassQueue::beginPass();
  PassQueue::post([&] {
    seen.push_back("late");
    PassQueue::post([&] { seen.push_back("from a delivery"); });
  });
  PassQueue::deliver();
  EXPECT_TRUE(seen.empty());
  pass();
  EXPECT_EQ(seen, std::vector<std::string>{"late"});
  pass();
  EXPECT_EQ(seen, (std::vector<std::string>{"late", "from a delivery"}));
}

TEST_F(PassQueueTest, WorkerThreadsMayPost) {
  int delivered = 0;
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      for (int j = 0; j < 100; ++j) PassQueue::post([&] { ++delivered; });
    });
  }
  for (auto& worker : workers) worker.join();
  pass();
  EXPECT_EQ(delivered, 400);
}

TEST_F(PassQueueTest, ClearDropsEverything) {
  int delivered = 0;
  PassQueue::post([&] { ++delivered; });
  PassQueue::clear();
  pass();
  EXPECT_EQ(delivered, 0);
}
