#include "platform/time/Timer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/time/Clock.hpp"

namespace platform {

namespace {

// The check's view of the timers, shared by all of them.
struct Schedule {
  std::vector<Timer*> running;  // in the order they were started
  unsigned long long pass = 0;  // serial of the current pass
  bool passBegun = false;
  double lastPassTime = 0;
  const Clock* clock = nullptr;
};

Schedule& schedule() {
  static Schedule instance;
  return instance;
}

// Pass times are sums of 1000 / frame rate; this keeps a fire time that equals
// a pass time in exact arithmetic from missing that pass by a rounding error.
constexpr double fireTolerance = 1e-6;

double wholeMilliseconds(double delay) { return std::trunc(delay); }

}  // namespace

Timer::Timer(double delay, int repeatCount) : delay_(delay), repeatCount_(repeatCount) {}

Timer::~Timer() {
  *alive_ = false;
  if (running_) disarm();
}

void Timer::setDelay(double delay) {
  delay_ = delay;
  if (running_) {
    fireTime_ = currentTime() + wholeMilliseconds(delay_);
    armedInPass_ = schedule().pass;
  }
}

void Timer::setRepeatCount(int repeatCount) {
  repeatCount_ = repeatCount;
  if (running_ && repeatCount_ > 0 && currentCount_ >= repeatCount_) disarm();
}

void Timer::start() {
  if (running_) return;
  fireTime_ = currentTime() + wholeMilliseconds(delay_);
  arm();
}

void Timer::stop() {
  if (running_) disarm();
}

void Timer::reset() {
  stop();
  currentCount_ = 0;
}

void Timer::arm() {
  running_ = true;
  armedInPass_ = schedule().pass;
  schedule().running.push_back(this);
}

void Timer::disarm() {
  running_ = false;
  auto& list = schedule().running;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Timer::tick() {
  ++currentCount_;
  fireTime_ += wholeMilliseconds(delay_);
  const bool completes = repeatCount_ > 0 && currentCount_ >= repeatCount_;
  if (completes) disarm();
  const std::shared_ptr<bool> alive = alive_;
  dispatchEvent(TimerEvent(TimerEvent::TIMER));
  if (completes && *alive) dispatchEvent(TimerEvent(TimerEvent::TIMER_COMPLETE));
}

void Timer::setClock(const Clock* clock) { schedule().clock = clock; }

double Timer::currentTime() {
  const Schedule& s = schedule();
  return s.clock ? s.clock->now() : s.lastPassTime;
}

void Timer::beginPass() {
  ++schedule().pass;
  schedule().passBegun = true;
}

void Timer::checkTimers(double passTime) {
  Schedule& s = schedule();
  if (!s.passBegun) beginPass();
  s.passBegun = false;
  s.lastPassTime = passTime;
  const unsigned long long pass = s.pass;
  // Listeners may start, stop or destroy timers while we go: walk a copy and
  // look each one up again before touching it.
  const std::vector<Timer*> candidates = s.running;
  for (Timer* timer : candidates) {
    if (std::find(s.running.begin(), s.running.end(), timer) == s.running.end()) continue;
    if (timer->armedInPass_ >= pass) continue;  // started during this pass
    if (timer->fireTime_ <= passTime + fireTolerance) timer->tick();
  }
}

std::size_t Timer::runningCount() { return schedule().running.size(); }

}  // namespace platform
