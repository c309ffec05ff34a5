#include "runner/abnormal_end.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/backtrace.h"
#include "platform/environment.h"
#include "platform/stdio.h"
#include "platform/system.h"
#include "platform/thread.h"
#include "runner/capture.h"
#include "runner/environment_variables.h"

namespace ssap {

namespace {

// Where a message goes: the thread's capture, or standard error when it has
// none. A capture that cannot take the bytes (for want of memory) leaves
// them, and every later piece, to standard error, so that no message is
// lost; finish() then says why.
class MessageTarget {
 public:
  void write(std::string_view bytes) {
    if (capture_ != nullptr) {
      try {
        capture_->append(bytes);
        return;
      } catch (const std::exception& error) {
        capture_ = nullptr;
        // Kept here: the exception, and its text, are gone after the catch.
        const std::string_view why = error.what();
        refusal_length_ = why.copy(refusal_.data(), refusal_.size());
      }
    }
    platform::write_stderr(bytes);
  }

  void finish() {
    if (refusal_length_ == 0) return;
    platform::write_stderr("note: the message above could not be captured: ");
    platform::write_stderr(std::string_view(refusal_.data(), refusal_length_));
    platform::write_stderr("\n");
  }

 private:
  CaptureBuffer* capture_ = current_capture();
  std::array<char, 128> refusal_{};
  std::size_t refusal_length_ = 0;
};

// Messages from several threads must not interleave on a shared stream, so
// each is composed here first and handed on with one write; a message too
// long for the buffer goes out in several. Nothing here takes memory from
// the heap: the message of a failure for want of memory gets out too.
class MessageComposer {
 public:
  explicit MessageComposer(MessageTarget& target) noexcept : target_(target) {}

  void add(std::string_view piece) {
    if (used_ + piece.size() > buffer_.size()) {
      flush();
      if (piece.size() > buffer_.size()) {
        target_.write(piece);
        return;
      }
    }
    std::memcpy(buffer_.data() + used_, piece.data(), piece.size());
    used_ += piece.size();
  }

  void flush() {
    if (used_ > 0) target_.write(std::string_view(buffer_.data(), used_));
    used_ = 0;
  }

 private:
  MessageTarget& target_;
  std::array<char, 512> buffer_{};
  std::size_t used_ = 0;
};

// A decimal number in caller-owned storage, which must outlive the composer.
std::string_view decimal(std::uint64_t value, std::array<char, 24>& storage) {
  const auto result = std::to_chars(storage.data(), storage.data() + storage.size(), value);
  return std::string_view(storage.data(), static_cast<std::size_t>(result.ptr - storage.data()));
}

std::atomic<bool> g_note_written{false};

}  // namespace

// The message is written where the failure happens, before guards release
// what they hold while the exception unwinds, so that it comes first in the
// scenario's output and is not lost if the clean-up fails for good.
void fail(std::string message, SourceLocation location) {
  report_abnormal_end(message, location);
  throw AbnormalEnd(std::move(message), location);
}

void fail_unexpected_error(const std::exception& error, SourceLocation location) {
  fail(std::string("an operation that must succeed returned an error: ") + error.what(), location);
}

void fail_non_recoverable(std::string message, SourceLocation location) {
  // Both streams stay held until the abort, so no other thread's output can
  // come between the captured bytes, the message and the end.
  platform::hold_standard_streams();
  if (const CaptureBuffer* capture = current_capture()) {
    try {
      platform::write_stdout(capture->contents());
    } catch (...) {
      // Standard output refused the bytes; the message below still goes out.
    }
  }
  const CaptureScope uncaptured(nullptr);
  report_abnormal_end(message, location);
  std::abort();
}

bool backtrace_enabled() {
  static const bool enabled = [] {
    const auto value = platform::env_get(BACKTRACE_VARIABLE);
    return value.has_value() && *value != "0";
  }();
  return enabled;
}

void report_abnormal_end(std::string_view message, const SourceLocation& location) noexcept {
  // Before the message is begun: a first reading may fail for want of memory.
  bool with_trace = false;
  try {
    with_trace = backtrace_enabled();
  } catch (...) {
    // Read as off; the message matters more.
  }
  try {
    std::array<char, 24> tid_text;
    std::array<char, 24> line_text;
    std::array<char, 24> column_text;
    MessageTarget target;
    MessageComposer composer(target);
    composer.add("\nthread '");
    const std::string_view name = platform::this_thread_name();
    composer.add(name.empty() ? UNNAMED_THREAD : name);
    composer.add("' (");
    composer.add(decimal(platform::thread_id(), tid_text));
    composer.add(") failed at ");
    composer.add(location.file);
    composer.add(":");
    composer.add(decimal(location.line, line_text));
    composer.add(":");
    composer.add(decimal(location.column, column_text));
    composer.add(":\n");
    composer.add(message);
    composer.add("\n");
    if (!with_trace && !g_note_written.exchange(true)) composer.add(BACKTRACE_NOTE);
    composer.flush();

    if (with_trace) {
      try {
        std::string trace = "stack backtrace:\n";
        std::size_t index = 0;
        for (const std::string& frame : platform::stack_trace(1)) {
          trace += "  " + std::to_string(index++) + ": " + frame + "\n";
        }
        target.write(trace);
      } catch (const std::bad_alloc&) {
        // No trace without memory; the message is out already.
      }
    }
    target.finish();
  } catch (...) {
    // Out of memory, or standard error refused the bytes: nowhere left to say it.
  }
}

std::string failure_text(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return std::string(NON_TEXT_FAILURE);
  }
}

BodyEnd run_guarded(const std::function<void()>& body, const SourceLocation& location) {
  try {
    body();
    return {};
  } catch (const AbnormalEnd& end) {
    return {BodyEnd::Kind::Failed, end.message()};
  } catch (const std::exception& error) {
    report_abnormal_end(error.what(), location);
    return {BodyEnd::Kind::Failed, error.what()};
  } catch (...) {
    report_abnormal_end(NON_TEXT_FAILURE, location);
    return {BodyEnd::Kind::FailedWithoutText, {}};
  }
}

}  // namespace ssap
