#include "platform/app/Application.hpp"

#include <cmath>

#include "platform/core/PassQueue.hpp"
#include "platform/time/SteadyClock.hpp"
#include "platform/time/Timer.hpp"

namespace platform {

namespace {
Application* running = nullptr;
}

Application::Application(std::unique_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<SteadyClock>()) {
  scheduleStart_ = passTime_ = clock_->now();
  running = this;
  Timer::setClock(clock_.get());
}

Application::~Application() {
  if (running == this) {
    running = nullptr;
    Timer::setClock(nullptr);
  }
}

Application* Application::current() { return running; }

void Application::setFrameRate(double passesPerSecond) {
  if (!(passesPerSecond > 0) || !std::isfinite(passesPerSecond)) return;
  frameRate_ = passesPerSecond;
  scheduleStart_ = passTime_;
  passesInSchedule_ = 0;
}

int Application::exec() {
  while (!quitting_) runPass();
  return exitCode_;
}

int Application::runPasses(int count) {
  int ran = 0;
  while (ran < count && !quitting_) {
    runPass();
    ++ran;
  }
  return ran;
}

void Application::quit(int exitCode) {
  exitCode_ = exitCode;
  quitting_ = true;
}

void Application::runPass() {
  // Pass n of the schedule is due n * 1000 / frameRate ms after its start,
  // computed whole rather than summed, so that the virtual clock's pass times
  // are exact: pass 3 at 30 a second is at 100 ms, not 99.99999.
  const double due = scheduleStart_ + static_cast<double>(passesInSchedule_ + 1) * 1000.0 / frameRate_;
  clock_->waitUntil(due);
  const double now = clock_->now();
  if (now > due + passInterval()) {
    scheduleStart_ = now;
    passesInSchedule_ = 0;
  } else {
    ++passesInSchedule_;
  }
  const double elapsed = now - passTime_;
  passTime_ = now;
  ++passCount_;

  PassQueue::beginPass();
  Timer::beginPass();
  Timer::checkTimers(passTime_);
  if (hooks_.input) hooks_.input();
  if (hooks_.clips) hooks_.clips(elapsed);
  if (hooks_.enterFrame) hooks_.enterFrame();
  PassQueue::deliver();
  if (hooks_.draw) hooks_.draw();
}

}  // namespace platform
