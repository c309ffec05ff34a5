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

// The calling thread's capture; null when its output is not captured. The
// CaptureScope that made it current keeps it alive meanwhile.
CaptureBuffer* current_capture() noexcept;

// Shared ownership of the calling thread's capture (null when there is none),
// for a thread that is to write into it as well.
std::shared_ptr<CaptureBuffer> share_current_capture() noexcept;

// Makes `capture` the calling thread's capture (null: none) while the scope
// lives, then puts back the one it replaced. Scopes nest on their thread.
class CaptureScope {
 public:
  explicit CaptureScope(std::shared_ptr<CaptureBuffer> capture) noexcept;
  ~CaptureScope();
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;

  const std::shared_ptr<CaptureBuffer>& capture() const noexcept { return capture_; }

 private:
  std::shared_ptr<CaptureBuffer> capture_;
  const CaptureScope* replaced_;
};

// Routes std::cout, std::cerr and std::clog through the current capture of
// whichever thread writes; threads without one write to the original
// streams. Installed once and kept for the rest of the process (threads that
// outlive a run may still write); later calls do nothing.
void install_capture_hooks();

}  // namespace ssap
