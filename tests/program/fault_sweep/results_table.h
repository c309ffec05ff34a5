// The sweep's account of its runs: per function and in total how many runs
// recovered, failed cleanly or went bad, then one entry per bad run.
#pragma once

#include <string>
#include <vector>

#include "tests/program/fault_sweep/verdict.h"

namespace fault_sweep {

struct SweptRun {
  std::string function;
  std::string description;  // call, error, command line and tool
  Judgement judgement;
  std::string stderr_head;
  std::string stdout_tail;
};

// Prints a row for each of `functions`, in order; true when any run was bad.
bool print_results(const std::vector<std::string>& functions, const std::vector<SweptRun>& runs);

}  // namespace fault_sweep
