/*
 * Hands work to the display thread through two queues. post appends to posted under the lock from
 * any thread, beginPass moves all of it to due, and deliver runs due in posting order.
 */
#include "platform/core/PassQueue.hpp"

#include <deque>
#include <mutex>

namespace platform::PassQueue {

namespace {
std::mutex lock;
std::deque<std::function<void()>> posted;
std::deque<std::function<void()>> due;  // display thread only
}  // namespace

void post(std::function<void()> delivery) {
  std::lock_guard<std::mutex> hold(lock);
  posted.push_back(std::move(delivery));
}

void beginPass() {
  std::lock_guard<std::mutex> hold(lock);
  while (!posted.empty()) {
    due.push_back(std::move(posted.front()));
    posted.pop_front();
  }
}

// Runs with the lock released, so a delivery may post; whatever it posts waits in posted until the
// next beginPass.
void deliver() {
  while (!due.empty()) {
    auto delivery = std::move(due.front());
    due.pop_front();
    delivery();
  }
}

bool pending() {
  std::lock_guard<std::mutex> hold(lock);
  return !posted.empty() || !due.empty();
}

void clear() {
  std::lock_guard<std::mutex> hold(lock);
  posted.clear();
  due.clear();
}

}  // namespace platform::PassQueue
