// Which registry entries a listing or run handles, in stored order: name
// filters, skip patterns, expected-failure exclusion and the ignored mode.
#pragma once

#include <vector>

#include "runner/run_options.h"
#include "runner/scenario.h"

namespace ssap {

// Copies of the selected descriptors (with `ignore` adjusted by the ignored
// mode); the order of the survivors is the registry's.
std::vector<ScenarioDescriptor> select_scenarios(const RunOptions& options, Registry registry);

}  // namespace ssap
