// What a worker does for one scenario, on whichever thread runs it.
#pragma once

#include <cstddef>
#include <optional>

#include "runner/outcome.h"
#include "runner/run_options.h"

namespace ssap {

// Captures the thread's output unless `no_capture`, times the scenario when
// `time_options` is set (see scenario_clock.h), calls the entry, judges how
// it ended and hands back the result with the captured bytes. `descriptor`
// must outlive the result, which points to it.
CompletedScenario run_scenario_body(std::size_t run_index, const ScenarioDescriptor& descriptor, bool no_capture,
                                    const std::optional<TimeOptions>& time_options);

}  // namespace ssap
