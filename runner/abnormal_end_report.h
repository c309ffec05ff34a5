// The abnormal-end message: a line break, the header line
//   thread '{name}' ({tid}) failed at {path}:{line}:{col}:
// the failure message and a line break; then, the first time in the process
// while stack traces are off, a note on how to switch them on, or the stack
// trace when they are on (SCENARIO_BACKTRACE set and not "0").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runner/source_location.h"

namespace ssap {

inline constexpr std::string_view BACKTRACE_NOTE =
    "note: run with `SCENARIO_BACKTRACE=1` environment variable to display a backtrace\n";

// Writes the calling thread's abnormal-end message into its current capture,
// or to standard error when it has none. Never throws: a message that cannot
// be written is lost.
void report_abnormal_end(std::string_view message, const SourceLocation& location) noexcept;

// Reads the stack-trace switch once for the whole process; later calls (and
// report_abnormal_end) use that reading. Called early on the entry thread, so
// that no worker reads the environment while a scenario changes it.
bool backtrace_enabled();

}  // namespace ssap
