// One run of the program under the fault injection library, in a directory
// of its own, and everything it left: exit, output, log file, call counts,
// what remains in its temporary directory and which of its processes still
// run. The sweep must be the processes' child subreaper (see
// become_subreaper), so that what the program leaves running comes back to it.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/program/fault_sweep/plan.h"

namespace fault_sweep {

struct Fault {
  std::string function;
  unsigned long nth;
  int error;
};

struct RunSetup {
  std::string program;
  std::string loud_tool;  // BUILD_EXE_halvo for Tool::Loud; the reference tool sits beside the program
  std::string library;
  const CommandLine* command_line;
  Tool tool;
  std::optional<Fault> fault;  // none: the counting run
  std::string dir;             // fresh and empty; the run's files and temporary directory go here
};

struct RunRecord {
  bool timed_out = false;
  std::optional<int> exit_status;  // when it exited
  std::optional<int> signal;       // when a signal ended it
  std::string out;
  std::string err;
  std::optional<std::string> log;
  std::map<std::string, unsigned long> counts;  // from the counting run
  std::vector<std::string> left_in_temp_dir;
  std::vector<std::string> left_running;
};

// Orphaned descendants of this process come back to it instead of init.
void become_subreaper();

// Runs the program and waits up to `limit` for it; then ends whatever it
// left running and deletes `setup.dir`. Throws std::runtime_error when the
// program cannot be started.
RunRecord run_program(const RunSetup& setup, std::chrono::seconds limit);

}  // namespace fault_sweep
