#include <cerrno>
#include <cstring>

#include "platform/os_error.h"

namespace platform {

std::string error_text(int code) {
  char buffer[256] = {};
  // GNU strerror_r may return a static text instead of filling the buffer;
  // the XSI form fills it. Both are handled by looking at the result type.
  auto result = strerror_r(code, buffer, sizeof buffer);
  if constexpr (std::is_same_v<decltype(result), char*>) {
    return result;
  } else {
    return result == 0 ? std::string(buffer) : "unknown error " + std::to_string(code);
  }
}

OsError::OsError(const std::string& context, int code)
    : std::runtime_error(context + ": " + error_text(code) + " (os error " + std::to_string(code) + ")"),
      code_(code) {}

bool OsError::already_exists() const noexcept { return code_ == EEXIST || code_ == EADDRINUSE; }

}  // namespace platform
