// The process's standard streams as byte channels: whole writes of standard
// output and standard error, with errors reported instead of signals (once
// prepare_process has run), one place that can take hold of both for the
// rest of the process, and standard input read whole, with no text-mode
// translation of line ends and no end-of-file character.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes all of `bytes`, retrying interrupted and partial writes and waiting
// while a stream that a parent left non-blocking is full. Pending bytes of
// the C library's stream go first, so output keeps its order. A
// Windows console takes the text as UTF-16; a process without that stream
// at all loses the bytes, as a console program without a console does.
// Throws OsError naming the call when the system refuses.
void write_stdout(std::string_view bytes);
void write_stderr(std::string_view bytes);

// Takes hold of standard output and standard error for good: from now on only
// the calling thread gets through write_stdout, write_stderr and the C
// library's streams; every other writer blocks. For the last words of a
// process that is about to abort.
void hold_standard_streams() noexcept;

// Everything up to the end of input; empty when the process has no standard
// input. Throws OsError naming the call when reading fails.
std::string read_standard_input();

}  // namespace platform
