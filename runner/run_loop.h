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

namespace ssap {

// Receives every event; an OutputError it throws ends the run at once and
// leaves run_scenarios.
using EventSink = std::function<void(const RunEvent&)>;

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

// The selected descriptors of a run. Events, results and the tally point into
// them, so whoever reads those keeps this alive (workers abandoned by
// fail-fast hold it as well).
using WorkingList = std::shared_ptr<const std::vector<ScenarioDescriptor>>;

// Runs the scenarios of `registry` that `options` select. With fail_fast
// the run stops after the first failure; running workers are left to finish
// on their own and their results are dropped.
WorkingList run_scenarios(const RunOptions& options, Registry registry, const EventSink& sink,
                          const LoopSettings& settings);

}  // namespace ssap
