// A scenario's own execution time. The scenario bodies wait for each other
// on the scenario lock, and that wait is not theirs: a body marks its start
// once it holds the lock. A body that never marks is timed from its entry.
#pragma once

#include <chrono>

#include "runner/outcome.h"

namespace ssap {

// Times the scenario that runs on this thread while the clock lives; one
// clock per thread at a time.
class ScenarioClock {
 public:
  ScenarioClock() noexcept;
  ~ScenarioClock();
  ScenarioClock(const ScenarioClock&) = delete;
  ScenarioClock& operator=(const ScenarioClock&) = delete;

  // Time since the body's mark, or since construction without one.
  Duration elapsed() const noexcept;

 private:
  friend void mark_scenario_start() noexcept;

  std::chrono::steady_clock::time_point start_;
};

// The scenario on this thread starts its own time now; on a thread that
// times no scenario nothing happens.
void mark_scenario_start() noexcept;

}  // namespace ssap
