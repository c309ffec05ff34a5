// Reading the end of a pipe's input right, inside the Windows side of the
// platform layer.
#pragma once

#include <windows.h>

namespace platform {

// Whether a successful read of nothing from `handle` is the end of its input.
// For a file or a console it is. A pipe of the system's own ends with
// ERROR_BROKEN_PIPE instead, and a read of nothing from it is an empty write
// of the other side: the next read tells. A pipe that cannot be asked about
// its state is none of the system's own (Wine hands a POSIX pipe over as
// one), and such a pipe reports its end as a read of nothing.
inline bool read_of_nothing_ends_input(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_PIPE) return true;
  DWORD available = 0;
  return !::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) &&
         ::GetLastError() != ERROR_BROKEN_PIPE;
}

}  // namespace platform
