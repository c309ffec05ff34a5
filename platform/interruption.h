// Interruptions of the process from outside: the signals with which a user
// or a supervisor asks a process to stop (POSIX: SIGINT, SIGTERM, SIGHUP,
// SIGQUIT), and the console's Ctrl-C, Ctrl-Break and close events (Windows).
#pragma once

namespace platform {

// From now on, an interruption runs `clean_up` on a thread of its own, once,
// and then ends the process as the interruption ends a process that does not
// handle it: on POSIX by the same signal with its default action, on Windows
// with STATUS_CONTROL_C_EXIT, as the console's default handler does. An
// interruption that the parent left ignored stays ignored, for this process
// and for the children it starts. Call once, before this process starts a
// thread of its own (POSIX: the signals are blocked on every thread and taken
// by a waiting one). Throws OsError.
void handle_interruptions(void (*clean_up)() noexcept);

// Puts the calling thread to sleep for good, while another thread ends the
// process.
[[noreturn]] void sleep_until_the_process_ends() noexcept;

}  // namespace platform
