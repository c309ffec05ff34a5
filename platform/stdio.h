// The process's standard output and standard error as byte channels: whole
// writes, errors reported instead of signals (once prepare_process has run),
// and one place that can take hold of both streams for the rest of the
// process.
#pragma once

#include <string_view>

namespace platform {

// Writes all of `bytes`, retrying interrupted and partial writes. Pending
// bytes of the C library's stream go first, so output keeps its order.
// Throws OsError naming the call when the system refuses.
void write_stdout(std::string_view bytes);
void write_stderr(std::string_view bytes);

// Takes hold of standard output and standard error for good: from now on only
// the calling thread gets through write_stdout, write_stderr and the C
// library's streams; every other writer blocks. For the last words of a
// process that is about to abort.
void hold_standard_streams() noexcept;

}  // namespace platform
