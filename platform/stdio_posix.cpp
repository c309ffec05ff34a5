/*
 * Loops over write until the view is empty, and takes the C streams' locks without releasing them.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/os_error.h"
#include "platform/stdio_native.h"

namespace platform::native_stdio {

void write(Stream stream, std::string_view bytes) {
  const int fd = stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw OsError(stream == Stream::Output ? "write(stdout)" : "write(stderr)", errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// These locks are recursive per owning thread, so the caller can still use both streams while
// others block.
void hold_c_streams() noexcept {
  ::flockfile(stdout);
  ::flockfile(stderr);
}

}  // namespace platform::native_stdio
