// Which registry entries a listing or run handles (name filters, skip
// patterns, expected-failure exclusion, the ignored mode) and the order in
// which a shuffled run starts them, the same for the same seed and the same
// selected names on every platform.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runner/run_options.h"
#include "runner/scenario.h"

namespace ssap {

// Copies of the selected descriptors (with `ignore` adjusted by the ignored
// mode); the order of the survivors is the registry's.
std::vector<ScenarioDescriptor> select_scenarios(const RunOptions& options, Registry registry);

// The run's seed: `shuffle_seed`, else with `shuffle` the nanoseconds since
// 1970 on the system clock (`now`), else none. A clock before 1970 is a
// fatal stop.
std::optional<std::uint64_t> run_seed(const RunOptions& options,
                                      std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// The permutation for `seed` of a list with these names, as positions into
// that list: entry k of the result is the position of the k-th to start.
std::vector<std::size_t> shuffled_order(const std::vector<std::string_view>& names, std::uint64_t seed);

}  // namespace ssap
