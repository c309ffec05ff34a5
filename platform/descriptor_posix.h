// Owning a POSIX file descriptor for a scope, inside the POSIX side of the
// platform layer.
#pragma once

#include <unistd.h>

#include <utility>

namespace platform {

// Closes the descriptor when its scope ends; a negative one, which the open
// calls give back on failure, holds nothing.
class Descriptor {
 public:
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (valid()) ::close(fd_);
  }
  bool valid() const noexcept { return fd_ >= 0; }
  int get() const noexcept { return fd_; }
  // Hands the descriptor to a new owner, such as a directory stream.
  int release() noexcept { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace platform
