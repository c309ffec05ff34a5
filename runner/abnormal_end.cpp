#include "runner/abnormal_end.h"

namespace ssap {

void fail(std::string message, SourceLocation location) {
  throw AbnormalEnd(std::move(message), location);
}

void fail_unexpected_error(const std::exception& error, SourceLocation location) {
  fail(std::string("an operation that must succeed returned an error: ") + error.what(), location);
}

}  // namespace ssap
