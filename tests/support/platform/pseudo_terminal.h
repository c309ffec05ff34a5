// A program run on a terminal of its own, for the tests of what the program
// does when its output is a terminal: its standard output and standard error
// go to a new pseudo-terminal (POSIX).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/subprocess.h"

namespace platform {

struct TerminalRun {
  std::uint32_t status;  // as ChildProcess::wait reports it
  std::string output;    // as the terminal passed it on (a line end as CR LF)
};

// Runs `program` with `arguments`, standard input from the null device and
// `env_changes` applied to this process's environment, and waits without a
// time limit. Throws OsError naming the call that failed.
TerminalRun run_on_terminal(const std::string& program, const std::vector<std::string>& arguments,
                            const std::vector<EnvChange>& env_changes);

}  // namespace platform
