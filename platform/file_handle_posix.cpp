#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_handle.h"
#include "platform/os_error.h"

namespace platform {

int FileHandle::close_reporting() noexcept {
  if (!is_open()) return 0;
  return ::close(release()) == 0 ? 0 : errno;
}

namespace {

// Waits until `handle` takes bytes again, or has an error for the next write
// to report: false when even the wait fails.
bool wait_until_writable(NativeHandle handle) noexcept {
  pollfd entry{handle, POLLOUT, 0};
  for (;;) {
    if (::poll(&entry, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

// A parent may share a descriptor that it made non-blocking (O_NONBLOCK
// belongs to the open file, not to this process): its "would block" only
// means waiting, as a blocking descriptor would have.
int write_every_byte(NativeHandle handle, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = ::write(handle, bytes.data(), bytes.size());
    if (written < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if ((error == EAGAIN || error == EWOULDBLOCK) && wait_until_writable(handle)) continue;
      return error;
    }
    // Nothing written without an error is no way of saying "would block":
    // another try would get no further.
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

bool reader_gone(int code) noexcept { return code == EPIPE; }

// A terminal takes the bytes as they are.
int write_text(NativeHandle handle, std::string_view text) { return write_every_byte(handle, text); }

std::size_t read_some(NativeHandle handle, std::span<char> buffer, std::string_view what) {
  for (;;) {
    const ssize_t got = ::read(handle, buffer.data(), buffer.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw OsError(std::string(READ_CALL).append(what), errno);
  }
}

NativeHandle standard_handle(StandardStream stream) {
  switch (stream) {
    case StandardStream::Input:
      return STDIN_FILENO;
    case StandardStream::Output:
      return STDOUT_FILENO;
    case StandardStream::Error:
      break;
  }
  return STDERR_FILENO;
}

}  // namespace platform
