#include "runner/capture.h"

#include "platform/stdio.h"

namespace ssap {

namespace {
// Thread-locals here hold nothing with a destructor: mingw-w64's emulated
// thread-local storage frees a thread's variables before it runs their
// destructors, which then work on freed memory as the thread ends.
thread_local const CaptureScope* t_scope = nullptr;
}  // namespace

void CaptureBuffer::append(std::string_view bytes) {
  std::lock_guard<std::mutex> guard(mutex_);
  bytes_.append(bytes);
}

std::string CaptureBuffer::contents() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return bytes_;
}

CaptureScope::CaptureScope(std::shared_ptr<CaptureBuffer> capture) noexcept
    : capture_(std::move(capture)), replaced_(t_scope) {
  t_scope = this;
}

CaptureScope::~CaptureScope() { t_scope = replaced_; }

CaptureBuffer* current_capture() noexcept { return t_scope != nullptr ? t_scope->capture().get() : nullptr; }

std::shared_ptr<CaptureBuffer> share_current_capture() noexcept {
  return t_scope != nullptr ? t_scope->capture() : nullptr;
}

namespace {

void print(std::string_view text, void (*write_uncaptured)(std::string_view)) {
  if (CaptureBuffer* capture = current_capture()) {
    capture->append(text);
  } else {
    write_uncaptured(text);
  }
}

}  // namespace

void print_stdout(std::string_view text) { print(text, platform::write_stdout); }

void print_stderr(std::string_view text) { print(text, platform::write_stderr); }

}  // namespace ssap
