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
int runner_main(const std::vector<std::string>& args, Registry registry);

}  // namespace ssap
