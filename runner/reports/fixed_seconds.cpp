#include "runner/reports/fixed_seconds.h"

#include <charconv>
#include <chrono>

namespace ssap {

std::string fixed_seconds(Duration duration, int decimals) {
  // Any duration fits: at most 10 integer digits, the point and the decimals.
  char buffer[64];
  const double seconds = std::chrono::duration<double>(duration).count();
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, decimals);
  return std::string(buffer, written.ptr);
}

}  // namespace ssap
