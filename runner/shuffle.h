// The shuffled start order of a run, the same for the same seed and the same
// selected names on every platform.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runner/run_options.h"

namespace ssap {

// The run's seed: `shuffle_seed`, else with `shuffle` the nanoseconds since
// 1970 on the system clock (`now`), else none. A clock before 1970 is a
// fatal stop.
std::optional<std::uint64_t> run_seed(const RunOptions& options,
                                      std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// The permutation for `seed` of a list with these names, as positions into
// that list: entry k of the result is the position of the k-th to start.
std::vector<std::size_t> shuffled_order(const std::vector<std::string_view>& names, std::uint64_t seed);

}  // namespace ssap
