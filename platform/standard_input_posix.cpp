/*
 * Collects descriptor 0 into one string, chunk by chunk, until a read returns zero.
 */
#include <unistd.h>

#include <cerrno>

#include "platform/os_error.h"
#include "platform/standard_input.h"

namespace platform {

std::string read_standard_input() {
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      return bytes;
    } else if (errno == EBADF) {
      // Descriptor 0 is closed or not open for reading, which counts as empty input.
      return bytes;
    } else if (errno != EINTR) {
      throw OsError("read(stdin)", errno);
    }
  }
}

}  // namespace platform
