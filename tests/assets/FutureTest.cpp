/*
 * Checks the Promise and Future pair: a promise settles once, by complete or fail. Its future runs
 * the matching handlers attached before settling, runs those attached afterwards at once, and
 * ignores any later complete, fail or progress.
 */
#include "platform/assets/Future.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FutureTest, HandlersAttachedBeforeRunOnSettling) {
  Promise<int> promise;
  std::vector<std::string> calls;
  promise.future()
      .onProgress([&](std::int64_t loaded, std::int64_t total) {
        calls.push_back("progress " + std::to_string(loaded) + "/" + std::to_string(total));
      })
      .onComplete([&](const int& value) { calls.push_back("complete " + std::to_string(value)); })
      .onError([&](const Value&) { calls.push_back("error"); });
  promise.progress(1, 4);
  promise.complete(7);
  // Both calls after complete are ignored: no error handler runs and no second progress is
  // reported.
  promise.fail(Value("late"));
  promise.progress(4, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"progress 1/4", "complete 7"}));
  EXPECT_TRUE(promise.future().isComplete());
  EXPECT_EQ(*promise.future().value(), 7);
}

TEST(FutureTest, HandlerAttachedAfterCompletionRunsAtOnce) {
  Promise<int> promise;
  promise.complete(3);
  int seen = 0;
  promise.future().onComplete([&](const int& value) { seen = value; });
  EXPECT_EQ(seen, 3);
  bool errorSeen = false;
  promise.future().onError([&](const Value&) { errorSeen = true; });
  // A completed future never runs an error handler.
  EXPECT_FALSE(errorSeen);
}

TEST(FutureTest, HandlerAttachedAfterFailureRunsAtOnce) {
  // Future<int>::failed gives a future that is already failed, with no promise behind it.
  const auto future = Future<int>::failed(Value("broken"));
  std::string seen;
  future.onError([&](const Value& error) { seen = error.get<std::string>(); });
  EXPECT_EQ(seen, "broken");
  bool completed = false;
  future.onComplete([&](const int&) { completed = true; });
  EXPECT_FALSE(completed);
}

TEST(FutureTest, AHandlerMayAttachAnotherWhileCompleting) {
  Promise<int> promise;
  std::vector<int> order;
  promise.future().onComplete([&](const int&) {
    order.push_back(1);
    // Attached while the future is already complete, this handler runs at once inside handler 1,
    // which is why 3 comes before 2.
    promise.future().onComplete([&](const int&) { order.push_back(3); });
  });
  promise.future().onComplete([&](const int&) { order.push_back(2); });
  promise.complete(0);
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
}

}  // namespace
}  // namespace platform
