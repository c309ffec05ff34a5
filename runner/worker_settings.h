// How many scenarios a run keeps going at once, and the stack each worker
// thread gets; both worked out when the run starts.
#pragma once

#include <cstddef>

#include "runner/run_options.h"

namespace ssap {

// The stack of a worker thread when SCENARIO_MIN_STACK does not say.
inline constexpr std::size_t DEFAULT_WORKER_STACK_SIZE = 2 * 1024 * 1024;

// The smallest stack a worker gets, whatever SCENARIO_MIN_STACK says. The
// scenarios, passing or failing with a stack trace, were measured to run on
// 28 KiB at most (the address-sanitizer build; the thread sanitizer adds
// room for its own state by itself); this leaves more than four times that,
// in whole 64 KiB units, in which Windows reserves a stack.
inline constexpr std::size_t MIN_WORKER_STACK_SIZE = 128 * 1024;

// `worker_count` from the command line; else SCENARIO_THREADS, a decimal
// number of at least 1 with an optional "+" (anything else is a fatal stop);
// else the logical processors of the process, or 1 when unknown.
std::size_t worker_count(const RunOptions& options);

// SCENARIO_MIN_STACK in bytes when it holds a decimal number, raised to
// MIN_WORKER_STACK_SIZE when smaller; else the default.
std::size_t worker_stack_size();

}  // namespace ssap
