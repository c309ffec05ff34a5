/*
 * Reads one environment variable into a pair of durations: split at the comma, parse both halves,
 * check their order, then convert. An unset variable gives nothing, while a malformed one ends in
 * fail().
 */
#include "runner/command_line/time_threshold_variable.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>

#include "platform/system.h"
#include "runner/abnormal_end.h"
#include "runner/decimal_number.h"

namespace ssap {

namespace {

// Every parse error leads to the same message, an empty part included, so "500," is refused as
// well.
std::uint64_t milliseconds_part(std::string_view variable, std::string_view part) {
  const auto parsed = parse_decimal(part, std::numeric_limits<std::uint64_t>::max());
  if (const auto* value = std::get_if<std::uint64_t>(&parsed)) return *value;
  fail("Duration value in variable " + std::string(variable) + " is expected to be a number, but got " +
       std::string(part));
}

// A millisecond count above what the duration type holds (about 292 million
// years) saturates; it stays longer than any run and keeps warn <= critical.
std::chrono::milliseconds to_duration(std::uint64_t count) {
  using Rep = std::chrono::milliseconds::rep;
  constexpr auto LARGEST = static_cast<std::uint64_t>(std::numeric_limits<Rep>::max());
  return std::chrono::milliseconds(static_cast<Rep>(count < LARGEST ? count : LARGEST));
}

}  // namespace

std::optional<TimeThreshold> threshold_from_variable(std::string_view variable) {
  const std::optional<std::string> value = platform::env_get(variable);
  if (!value) return std::nullopt;
  const std::size_t comma = value->find(',');
  if (comma == std::string::npos) {
    fail("Duration variable " + std::string(variable) +
         " expected to have 2 numbers separated by comma, but got " + *value);
  }
  const std::string_view text(*value);
  // Only the first comma splits, and nothing is trimmed: "500,2000" gives 500 and 2000, but
  // "500,2000,1" leaves "2000,1", which fails at its comma, and "500, 2000" fails at the blank.
  const std::uint64_t warn = milliseconds_part(variable, text.substr(0, comma));
  const std::uint64_t critical = milliseconds_part(variable, text.substr(comma + 1));
  // Equal times are allowed. The raw counts are compared, before to_duration() can make two
  // different large ones equal.
  if (warn > critical) fail("Test execution warn time should be less or equal to the critical time");
  return TimeThreshold{to_duration(warn), to_duration(critical)};
}

}  // namespace ssap
