// How a scenario (or the entry thread) ends abnormally: by throwing an
// AbnormalEnd that carries the failure message and where the check failed.
// Guards release what they hold while the exception unwinds; the worker
// catches it and records the outcome.
#pragma once

#include <exception>
#include <string>

#include "runner/source_location.h"

namespace ssap {

class AbnormalEnd : public std::exception {
 public:
  AbnormalEnd(std::string message, SourceLocation location)
      : message_(std::move(message)), location_(location) {}

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }
  const SourceLocation& location() const noexcept { return location_; }

 private:
  std::string message_;
  SourceLocation location_;
};

// Ends the current scenario (or, on the entry thread, the process through the
// fatal-stop path) with `message`.
[[noreturn]] void fail(std::string message, SourceLocation location = SourceLocation::current());

// Ends the current scenario because an operation that had to succeed
// reported `error`; the message is a fixed text followed by the error.
[[noreturn]] void fail_unexpected_error(const std::exception& error,
                                        SourceLocation location = SourceLocation::current());

// For a failure that cannot end just the scenario, because it arises while an
// earlier failure is being cleaned up: writes the failing thread's captured
// output to standard output, the abnormal-end message to standard error, and
// aborts the process with nothing after it.
[[noreturn]] void fail_non_recoverable(std::string message,
                                       SourceLocation location = SourceLocation::current());

// Runs `operation`; an error it throws (other than a scenario's own abnormal
// end) ends the scenario through fail_unexpected_error.
template <class Operation>
decltype(auto) expect_success(Operation&& operation,
                              SourceLocation location = SourceLocation::current()) {
  try {
    return operation();
  } catch (const AbnormalEnd&) {
    throw;
  } catch (const std::exception& error) {
    fail_unexpected_error(error, location);
  }
}

}  // namespace ssap
