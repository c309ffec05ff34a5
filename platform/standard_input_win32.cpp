/*
 * Gathers the bytes of the standard input handle into one string until a broken pipe or a
 * confirmed empty read.
 */
#include <windows.h>

#include "platform/os_error.h"
#include "platform/pipe_read_win32.h"
#include "platform/standard_input.h"

namespace platform {

std::string read_standard_input() {
  std::string bytes;
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return bytes;
  char buffer[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(input, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = ::GetLastError();
      // The writing end of a pipe was closed: the end of input.
      if (error == ERROR_BROKEN_PIPE) return bytes;
      throw OsError("ReadFile(stdin)", static_cast<int>(error));
    }
    // A zero-byte write to a pipe also completes a read with nothing, so zero alone proves no end.
    if (got == 0 && read_of_nothing_ends_input(input)) return bytes;
    bytes.append(buffer, got);
  }
}

}  // namespace platform
