// The system's half of ChildProcess (subprocess_posix.cpp,
// subprocess_win32.cpp): waiting for, reaping, ending and letting go of one
// child. subprocess.cpp holds the bookkeeping around them, the same on every
// system.
#pragma once

#include <cstdint>

namespace platform::native_child {

// Waits without a time limit until the child has ended, leaving it
// unreaped: its id stays its own. Throws OsError.
void wait_for_end(std::intptr_t process);

// The ended child's exit code (POSIX: 128 + N for signal N); from then on
// its id may pass to another process. Throws OsError.
std::uint32_t reap(std::intptr_t process);

// Ends the child at once; false when the system refused.
bool terminate(std::intptr_t process) noexcept;

// Gives up this process's handle of the child (nothing to do on POSIX).
void release(std::intptr_t process) noexcept;

}  // namespace platform::native_child
