// Shared pieces of the hook tests: the executables built beside the tests,
// the hook double's scripts and reports, and running a scenario to see how
// it ends.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/tool_location.h"
#include "tests/doubles/report_format.h"
#include "tests/support/scoped_env.h"
#include "tests/support/sibling_executable.h"

namespace ssap::testing {

std::string hook_double_path();
std::string halvo_path();

// The exit code that ChildProcess::wait() gives for a child that kill()
// ended: SIGKILL's 128 + 9 on POSIX, 1 on Windows.
std::uint32_t killed_status();

// Copies the executable at `from` into `directory` as `name` (with the
// platform's suffix) and returns the copy's path.
std::string copy_executable(const std::string& from, const std::string& directory, std::string_view name);

// One script line per argument, joined.
std::string script(std::initializer_list<std::string_view> lines);

// What the double wrote with its "report" action.
struct DoubleReport : hook_double::Report {
  // The values of every variable whose name equals `name` exactly.
  std::vector<std::string> values_of(std::string_view name) const;
  // The single value of `name`, or nothing when it is absent.
  std::optional<std::string> env(std::string_view name) const;
  std::optional<std::string> file(std::string_view relative) const;
};

// The report at `path`; throws when there is none or it is not one the
// double writes.
DoubleReport read_report(const std::string& path);

// Runs a scenario: nothing when it passed, else its failure message.
std::optional<std::string> failure_of(void (*scenario)());

// For a test's scope the hook tool is the double running `script`, reached
// through the location variable and without a runner wrapper.
class DoubleAsTool {
 public:
  explicit DoubleAsTool(std::string_view script);

 private:
  ScopedEnv location_{tool_location_variable()};
  ScopedEnv wrapper_{runner_wrapper_variable()};
  ScopedEnv script_{"HOOK_DOUBLE_SCRIPT"};
};

// Waits for `path` to appear, as a mark that a program got that far; false
// when it does not within minutes, a bound that only keeps a broken program
// from hanging the test.
bool appears(const std::string& path);

// Whether this platform compares environment names without regard to case.
bool env_names_ignore_case();

// The info.json of a live registry entry that this process planted for
// `halvo_id` and `session_id`.
std::string live_record_json(std::string_view halvo_id, std::string_view session_id);

}  // namespace ssap::testing
