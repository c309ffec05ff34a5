// The system's half of ChildProcess (subprocess_posix.cpp,
// subprocess_win32.cpp): pipes, starting one child, waiting for, ending and
// letting go of it. subprocess.cpp holds what is the same on every system:
// the checks of a command, the child's environment, the pipe set-up and the
// bookkeeping of waits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/subprocess.h"

namespace platform::native_child {

// The call that starts a child, and the error code for a command that no
// child can be given (an argument or variable holding a NUL, say), for the
// messages that refuse one.
extern const std::string_view START_CALL;
extern const int INVALID_ARGUMENT;

struct Pipe {
  PipeEnd read;
  PipeEnd write;
};

// A new pipe, neither end passed on to children. Throws OsError.
Pipe make_pipe();

// write_every_byte to a pipe whose reader may be gone, without a
// broken-pipe signal reaching the process (POSIX): 0, or the error code.
int write_to_pipe(NativeHandle pipe, std::string_view bytes);

// The ends a child gets as its standard streams: all three open for a piped
// child, all three closed for one that shares this process's own.
struct ChildEnds {
  PipeEnd in;
  PipeEnd out;
  PipeEnd err;
};

struct Started {
  std::intptr_t process;  // pid on POSIX, process handle on Windows
  std::uint32_t id;
  bool leads_group;  // POSIX: the child leads a process group of its own
};

// Starts `command` with `environment` ("NAME=value" entries, exactly as the
// child gets them) and `ends` as its standard streams. Throws OsError naming
// the call that failed.
Started spawn(const ChildCommand& command, std::vector<std::string> environment, const ChildEnds& ends);

// This process's environment as "NAME=value" entries, in the system's order
// and exactly as the system holds them (on Windows in the exact UTF-8 form
// that widen_exact turns back).
std::vector<std::string> current_environment();

// Waits without a time limit until the child has ended and returns its exit
// code (POSIX: 128 + N for signal N), leaving it unreaped: its id, and that
// of the group it leads, stay its own until release. Throws OsError.
std::uint32_t wait_for_end(std::intptr_t process);

// Ends the child at once, and with `group` every process still in the group
// that it leads; false when the system refused.
bool terminate(std::intptr_t process, bool group) noexcept;

// Lets go of the child without waiting: closes this process's handle of it
// (Windows), or reaps it when it has `ended` (POSIX), from when on its id
// may pass to another process.
void release(std::intptr_t process, bool ended) noexcept;

}  // namespace platform::native_child
