// What the fault sweep runs: the program's command lines, the hook tools it
// runs them against, the calls it fails with their errors, and which call
// numbers of each it tries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fault_sweep {

enum class Format { Pretty, Json, Junit };

struct CommandLine {
  std::string label;
  std::vector<std::string> arguments;  // "{log}" stands for the log file's path
  Format format = Format::Pretty;
  bool writes_log = false;
  bool relative_temp_dir = false;  // TMPDIR relative to the program's working directory
};

const std::vector<CommandLine>& command_lines();

// The reference tool passes every scenario; the loud one announces the
// auto-pick block to every session, so that the three refusals must fail.
enum class Tool { Reference, Loud };

std::string_view tool_name(Tool tool);

struct FailedCall {
  std::string function;
  std::vector<int> errors;  // each error is a sweep of its own
};

// Every interposed call, with the errors it fails with.
const std::vector<FailedCall>& failed_calls();

// Whether a call failing with `error` must leave no trace at all: a call
// that a signal interrupted is made again.
bool must_be_retried(int error);

// The call numbers tried out of `count` calls that a clean run made: every
// one, except for malloc, which makes hundreds: its first calls (where the
// process starts) and an even spread over the rest.
std::vector<unsigned long> call_numbers(std::string_view function, unsigned long count);

// Words of which one, as a word of its own, in the program's output names
// the call when it failed.
std::vector<std::string> naming_words(std::string_view function);

}  // namespace fault_sweep
