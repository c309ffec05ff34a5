// Owning a Windows handle for a scope, inside the Windows side of the
// platform layer.
#pragma once

#include <windows.h>

namespace platform {

// Closes the handle when its scope ends; INVALID_HANDLE_VALUE, which the
// file calls give back on failure, holds nothing.
class Handle {
 public:
  explicit Handle(HANDLE handle) noexcept : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  bool valid() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const noexcept { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace platform
