#include "runner/capture.h"

namespace ssap {

namespace {
thread_local std::shared_ptr<CaptureBuffer> t_current_capture;
}  // namespace

void CaptureBuffer::append(std::string_view bytes) {
  std::lock_guard<std::mutex> guard(mutex_);
  bytes_.append(bytes);
}

std::string CaptureBuffer::contents() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return bytes_;
}

const std::shared_ptr<CaptureBuffer>& current_capture() noexcept { return t_current_capture; }

std::shared_ptr<CaptureBuffer> set_current_capture(std::shared_ptr<CaptureBuffer> capture) noexcept {
  t_current_capture.swap(capture);
  return capture;
}

}  // namespace ssap
