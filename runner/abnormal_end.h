// The failure path, in the order it runs: a failed check throws an
// AbnormalEnd after writing the abnormal-end message; guards release what
// they hold while the exception unwinds; a guarded call catches it (or any
// other exception, and writes a message for it) and tells how the body
// ended, which the judgement turns into the scenario's outcome.
//
// The message: a line break, the header line
//   thread '{name}' ({tid}) failed at {path}:{line}:{col}:
// the failure message and a line break; then, the first time in the process
// while stack traces are off, a note on how to switch them on, or the stack
// trace when they are on (SCENARIO_BACKTRACE set and not "0"). It goes into
// the thread's capture, or to standard error when it has none.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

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

// The header line names the thread by the name it runs under
// (platform/thread.h: the scenario's on its worker, `main` on the entry
// thread), or by this marker when it has none.
inline constexpr std::string_view UNNAMED_THREAD = "<unnamed>";

inline constexpr std::string_view BACKTRACE_NOTE =
    "note: run with `SCENARIO_BACKTRACE=1` environment variable to display a backtrace\n";

// Writes the calling thread's abnormal-end message. Never throws: a message
// that cannot be written is lost.
void report_abnormal_end(std::string_view message, const SourceLocation& location) noexcept;

// Reads the stack-trace switch once for the whole process; later calls (and
// report_abnormal_end) use that reading. Called early on the entry thread, so
// that no worker reads the environment while a scenario changes it.
bool backtrace_enabled();

// The message of an abnormal end whose failure value is not a text.
inline constexpr std::string_view NON_TEXT_FAILURE = "the failure value is not a text";

// The message of a failure kept for later (on another thread, say):
// what() of an exception, NON_TEXT_FAILURE for anything else.
std::string failure_text(const std::exception_ptr& failure);

struct BodyEnd {
  enum class Kind { Returned, Failed, FailedWithoutText };
  Kind kind = Kind::Returned;
  std::string message;  // for Failed

  bool is_abnormal() const noexcept { return kind != Kind::Returned; }
};

// Runs `body`. An AbnormalEnd has written its message already (fail() does
// that where it happens); any other exception gets one here, placed at
// `location` since it carries no place of its own.
BodyEnd run_guarded(const std::function<void()>& body, const SourceLocation& location);

}  // namespace ssap
