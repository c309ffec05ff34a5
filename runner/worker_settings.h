// How many scenarios a run keeps going at once, and the stack each worker
// thread gets; both worked out when the run starts.
#pragma once

#include <cstddef>

#include "runner/run_options.h"

namespace ssap {

// The stack of a worker thread when SCENARIO_MIN_STACK does not say.
inline constexpr std::size_t DEFAULT_WORKER_STACK_SIZE = 2 * 1024 * 1024;

// `worker_count` from the command line; else SCENARIO_THREADS, a decimal
// number of at least 1 with an optional "+" (anything else is a fatal stop);
// else the logical processors of the process, or 1 when unknown.
std::size_t worker_count(const RunOptions& options);

// SCENARIO_MIN_STACK in bytes when it holds a decimal number, else the
// default.
std::size_t worker_stack_size();

}  // namespace ssap
