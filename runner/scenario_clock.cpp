#include "runner/scenario_clock.h"

namespace ssap {

namespace {
// The clock of the scenario that runs on this thread, if it is timed.
thread_local ScenarioClock* t_clock = nullptr;
}  // namespace

ScenarioClock::ScenarioClock() noexcept : start_(std::chrono::steady_clock::now()) { t_clock = this; }

ScenarioClock::~ScenarioClock() { t_clock = nullptr; }

Duration ScenarioClock::elapsed() const noexcept {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
}

void mark_scenario_start() noexcept {
  if (t_clock != nullptr) t_clock->start_ = std::chrono::steady_clock::now();
}

}  // namespace ssap
