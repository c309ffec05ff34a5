// The run: select and order the scenarios, start each on a worker of its
// own (up to the worker count at once), and hand every step to the report as
// a RunEvent, in order, on the calling thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "runner/outcome.h"
#include "runner/run_options.h"
#include "runner/scenario.h"
#include "runner/worker_settings.h"

namespace ssap {

// Receives every event; an OutputError it throws ends the run at once and
// leaves run_scenarios.
using EventSink = std::function<void(const RunEvent&)>;

// How long a scenario runs before it is reported as long-running.
inline constexpr std::uint64_t LONG_RUNNING_SECONDS = 60;

struct LoopSettings {
  std::size_t worker_count = 1;
  std::size_t stack_size = DEFAULT_WORKER_STACK_SIZE;
  // After this long a running scenario is reported as long-running (only
  // with more than one worker).
  std::chrono::nanoseconds long_running_after = std::chrono::seconds(LONG_RUNNING_SECONDS);
};

// The worker count and stack size for `options` and the environment; a bad
// worker-count variable is a fatal stop.
LoopSettings loop_settings(const RunOptions& options);

// Runs the scenarios of `registry` that `options` select; the Planned event
// hands the sink the working list that later events point into. With
// fail_fast the run stops after the first failure; running workers are left
// to finish on their own and their results are dropped.
void run_scenarios(const RunOptions& options, Registry registry, const EventSink& sink,
                   const LoopSettings& settings);

}  // namespace ssap
