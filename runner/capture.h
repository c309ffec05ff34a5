// Output capture: while a thread has a current capture, what it prints
// through print_stdout and print_stderr (and its abnormal-end message) goes
// into that buffer instead of the console. Bytes written any other way,
// std::cout among them, are not captured.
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

// The runner's print facility: into the calling thread's current capture,
// or, when it has none, straight to standard output or standard error (a
// refusal there throws platform::OsError). A plain function rather than a
// hook on std::cout, so that the program never carries the standard streams'
// set-up, which would cost every start, --help and --list included.
void print_stdout(std::string_view text);
void print_stderr(std::string_view text);

}  // namespace ssap
