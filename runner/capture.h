// Output capture: while a thread has a current capture, what it writes
// through std::cout, std::cerr and std::clog (and its abnormal-end message)
// goes into that buffer instead of the console. Bytes written straight to the
// operating system are not captured.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace ssap {

// One scenario's captured bytes, shared by its worker and the threads it
// starts. A writer that ends abnormally mid-write leaves the buffer usable.
class CaptureBuffer {
 public:
  void append(std::string_view bytes);
  std::string contents() const;

 private:
  mutable std::mutex mutex_;
  std::string bytes_;
};

// The calling thread's capture; null when its output is not captured.
const std::shared_ptr<CaptureBuffer>& current_capture() noexcept;

// Makes `capture` the calling thread's capture (null ends capturing) and
// returns the one it replaces.
std::shared_ptr<CaptureBuffer> set_current_capture(std::shared_ptr<CaptureBuffer> capture) noexcept;

// Routes std::cout, std::cerr and std::clog through the current capture of
// whichever thread writes; threads without one write to the original
// streams. Installed once and kept for the rest of the process (threads that
// outlive a run may still write); later calls do nothing.
void install_capture_hooks();

}  // namespace ssap
