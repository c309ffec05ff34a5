#include "runner/abnormal_end_report.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cstring>

#include "platform/backtrace.h"
#include "platform/stdio.h"
#include "platform/system.h"
#include "runner/capture.h"
#include "runner/environment_variables.h"
#include "runner/thread_name.h"

namespace ssap {

namespace {

// Messages from several threads must not interleave on a shared stream, so
// each is composed here first and handed on with one write; a message too
// long for the buffer goes out in several. Nothing here takes memory from
// the heap: the message of a failure for want of memory gets out too.
class MessageComposer {
 public:
  explicit MessageComposer(void (*write)(std::string_view)) noexcept : write_(write) {}

  void add(std::string_view piece) {
    if (used_ + piece.size() > buffer_.size()) {
      flush();
      if (piece.size() > buffer_.size()) {
        write_(piece);
        return;
      }
    }
    std::memcpy(buffer_.data() + used_, piece.data(), piece.size());
    used_ += piece.size();
  }

  void flush() {
    if (used_ > 0) write_(std::string_view(buffer_.data(), used_));
    used_ = 0;
  }

 private:
  void (*write_)(std::string_view);
  std::array<char, 512> buffer_{};
  std::size_t used_ = 0;
};

// A decimal number in caller-owned storage, which must outlive the composer.
std::string_view decimal(std::uint64_t value, std::array<char, 24>& storage) {
  const auto result = std::to_chars(storage.data(), storage.data() + storage.size(), value);
  return std::string_view(storage.data(), static_cast<std::size_t>(result.ptr - storage.data()));
}

std::atomic<bool> g_note_written{false};

void write_out(std::string_view bytes) {
  if (CaptureBuffer* capture = current_capture()) {
    capture->append(bytes);
  } else {
    platform::write_stderr(bytes);
  }
}

}  // namespace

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
    MessageComposer composer(write_out);
    composer.add("\nthread '");
    composer.add(thread_name());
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
      std::string trace = "stack backtrace:\n";
      std::size_t index = 0;
      for (const std::string& frame : platform::stack_trace(1)) {
        trace += "  " + std::to_string(index++) + ": " + frame + "\n";
      }
      write_out(trace);
    }
  } catch (...) {
    // Out of memory, or standard error refused the bytes: nowhere left to say it.
  }
}

}  // namespace ssap
