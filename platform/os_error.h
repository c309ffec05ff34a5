// The error every platform call reports: which call failed and the
// operating system's own description of why, with its error code.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class OsError : public std::runtime_error {
 public:
  // `what()` reads "{context}: {system text} (os error {code})".
  OsError(const std::string& context, int code);
  int code() const noexcept { return code_; }
  // True when the error says that the entry already exists.
  bool already_exists() const noexcept;

 private:
  int code_;
};

// The system's text for an error code (errno on POSIX, GetLastError on Windows).
std::string error_text(int code);

}  // namespace platform
