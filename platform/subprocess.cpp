#include "platform/subprocess.h"

#include "platform/os_error.h"
#include "platform/subprocess_native.h"

namespace platform {

PipeEnd::PipeEnd(PipeEnd&& other) noexcept : native_(other.native_) { other.native_ = CLOSED; }

PipeEnd& PipeEnd::operator=(PipeEnd&& other) noexcept {
  if (this != &other) {
    close();
    native_ = other.native_;
    other.native_ = CLOSED;
  }
  return *this;
}

// A child that was never waited for is reaped by the system once this
// process ends.
ChildProcess::~ChildProcess() { native_child::release(process_); }

std::uint32_t ChildProcess::wait() {
  {
    const std::lock_guard<std::mutex> guard(exit_lock_);
    if (exit_code_) return *exit_code_;
  }
  // Outside the lock, so that kill() can end the child meanwhile; the child
  // stays unreaped, so its id cannot name another process yet.
  try {
    native_child::wait_for_end(process_);
  } catch (const OsError&) {
    // Another thread's wait reaped it first (POSIX: no such child any more);
    // that wait holds the lock until the exit code is kept.
    const std::lock_guard<std::mutex> guard(exit_lock_);
    if (exit_code_) return *exit_code_;
    throw;
  }
  const std::lock_guard<std::mutex> guard(exit_lock_);
  // Another thread's wait may have reaped it meanwhile.
  if (!exit_code_) exit_code_ = native_child::reap(process_);
  return *exit_code_;
}

bool ChildProcess::kill() noexcept {
  const std::lock_guard<std::mutex> guard(exit_lock_);
  // Once reaped, the id may already name another process.
  if (exit_code_) return false;
  return native_child::terminate(process_);
}

}  // namespace platform
