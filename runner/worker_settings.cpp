#include "runner/worker_settings.h"

#include <charconv>
#include <optional>
#include <string>

#include "platform/system.h"
#include "runner/abnormal_end.h"
#include "runner/environment_variables.h"
#include "runner/outcome.h"

namespace ssap {

namespace {

// An unsigned decimal number with an optional leading "+" and nothing else.
std::optional<std::size_t> parse_unsigned(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::size_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::size_t worker_count(const RunOptions& options) {
  if (options.worker_count) return *options.worker_count;
  if (const auto value = platform::env_get(THREADS_VARIABLE)) {
    const auto count = parse_unsigned(*value);
    if (!count || *count == 0) {
      fail(std::string(THREADS_VARIABLE) + " is `" + *value + "`, should be a positive integer.");
    }
    return *count;
  }
  const std::size_t processors = platform::logical_processor_count();
  return processors == 0 ? 1 : processors;
}

std::size_t worker_stack_size() {
  if (const auto value = platform::env_get(MIN_STACK_VARIABLE)) {
    if (const auto size = parse_unsigned(*value)) return *size;
  }
  return DEFAULT_WORKER_STACK_SIZE;
}

}  // namespace ssap
