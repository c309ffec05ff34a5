// The process's main path: parse the command line, then show help, report an
// error, list or run the scenarios of `registry`.
#pragma once

#include <string>
#include <vector>

#include "runner/scenario.h"

namespace ssap {

// The exit status of a run with a failure, and of every runner error.
inline constexpr int FAILURE_EXIT_STATUS = 101;

// Returns the exit status for the process: 0, or FAILURE_EXIT_STATUS.
// What only a run needs is done just before it: the stack-trace variable is
// read, the threads are given one shared heap, and `before_run`, when given,
// runs once; help, a listing and a command-line error do none of it, start no
// thread and leave nothing behind. A failure of `before_run` is a fatal stop
// like any other.
int runner_main(const std::vector<std::string>& args, Registry registry, void (*before_run)() = nullptr);

}  // namespace ssap
