#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "platform/os_error.h"
#include "platform/stdio.h"

namespace platform {

namespace {

// Recursive, so that the thread that took hold for good can still write.
std::recursive_mutex& stream_lock(int fd) {
  static std::recursive_mutex out_lock;
  static std::recursive_mutex err_lock;
  return fd == STDOUT_FILENO ? out_lock : err_lock;
}

void write_all(int fd, std::FILE* c_stream, std::string_view bytes, const char* context) {
  std::lock_guard<std::recursive_mutex> guard(stream_lock(fd));
  std::fflush(c_stream);
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw OsError(context, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

void write_stdout(std::string_view bytes) { write_all(STDOUT_FILENO, stdout, bytes, "write(stdout)"); }

void write_stderr(std::string_view bytes) { write_all(STDERR_FILENO, stderr, bytes, "write(stderr)"); }

void hold_standard_streams() noexcept {
  // Always standard output before standard error, as nothing else takes both.
  stream_lock(STDOUT_FILENO).lock();
  stream_lock(STDERR_FILENO).lock();
  ::flockfile(stdout);
  ::flockfile(stderr);
}

}  // namespace platform
