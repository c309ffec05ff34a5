/*
 * Works out the number of workers and their stack size from the run's options, the environment and
 * built-in values. The two treat a bad variable differently: a bad thread count stops the run, a
 * bad stack size is ignored.
 */
#include "runner/worker_settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/environment.h"
#include "platform/system.h"
#include "runner/abnormal_end.h"
#include "runner/decimal_number.h"
#include "runner/environment_variables.h"

namespace ssap {

namespace {

// A decimal number up to the largest size, as the command line reads one.
std::optional<std::size_t> parse_size(std::string_view text) {
  const auto parsed = parse_decimal(text, std::numeric_limits<std::size_t>::max());
  if (std::holds_alternative<NumberError>(parsed)) return std::nullopt;
  return static_cast<std::size_t>(std::get<std::uint64_t>(parsed));
}

}  // namespace

std::size_t worker_count(const RunOptions& options) {
  // The option is returned as it stands, and the variable is then not even read, so a bad value
  // there does no harm.
  if (options.worker_count) return *options.worker_count;
  if (const auto value = platform::env_get(THREADS_VARIABLE)) {
    const auto count = parse_size(*value);
    // `count` may be empty here, so the return below relies on fail() not coming back.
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
    // A value of 4096 gives 131072; text that is not a number falls through to the default.
    if (const auto size = parse_size(*value)) return std::max(*size, MIN_WORKER_STACK_SIZE);
  }
  return DEFAULT_WORKER_STACK_SIZE;
}

}  // namespace ssap
