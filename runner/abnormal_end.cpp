#include "runner/abnormal_end.h"

#include <cstdlib>

#include "platform/stdio.h"
#include "runner/abnormal_end_report.h"
#include "runner/capture.h"

namespace ssap {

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

}  // namespace ssap
