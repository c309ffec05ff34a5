/*
 * Keeps one descriptor open from construction until close or the destructor gives it up, and
 * writes to it without a buffer in between.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/os_error.h"
#include "platform/output_file.h"

namespace platform {

OutputFile::OutputFile(const std::string& path)
    : path_(path), native_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
  if (native_ < 0) throw OsError("open " + path, errno);
}

OutputFile::~OutputFile() {
  if (native_ != CLOSED) ::close(static_cast<int>(native_));
}

void OutputFile::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(static_cast<int>(native_), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw OsError("write " + path_, errno);
    }
    // The system may take fewer bytes than offered: if it takes 4 of 10, the next round offers the
    // remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void OutputFile::close() {
  // Linux releases the descriptor even when close fails; it is not retried.
  const int fd = static_cast<int>(std::exchange(native_, CLOSED));
  if (::close(fd) != 0) throw OsError("close " + path_, errno);
}

}  // namespace platform
