// The registry record of one scenario and the contract between the runner
// and a scenario: a scenario passes by returning and fails by ending
// abnormally (see abnormal_end.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ssap {

enum class ScenarioKind { Unit, Integration, DocExample, Unspecified };

// What the scenario's end must look like for it to pass.
struct ExpectedFailure {
  enum class Mode { None, Any, WithText };
  Mode mode = Mode::None;
  std::string_view text{};  // the substring the message must hold, for WithText

  static constexpr ExpectedFailure none() { return {}; }
  static constexpr ExpectedFailure any() { return {Mode::Any, {}}; }
  static constexpr ExpectedFailure with_text(std::string_view t) { return {Mode::WithText, t}; }
};

// Runs one scenario: nothing on success, else a failure text.
using ScenarioEntryFn = std::optional<std::string> (*)();

struct ScenarioDescriptor {
  std::string_view name;
  bool ignore = false;
  std::optional<std::string_view> ignore_message{};
  std::string_view source_path;
  std::uint64_t start_line = 0;
  std::uint64_t start_col = 0;
  std::uint64_t end_line = 0;
  std::uint64_t end_col = 0;
  ExpectedFailure expected_failure{};
  bool compile_failure_expected = false;
  bool build_only = false;
  ScenarioKind kind = ScenarioKind::Unspecified;
  ScenarioEntryFn entry = nullptr;
};

// A descriptor positioned as a registration records it: the span of `name`
// on one line of its source file, starting at `column`.
constexpr ScenarioDescriptor described_scenario(std::string_view name, std::string_view source_path,
                                                std::uint64_t line, std::uint64_t column, ScenarioKind kind,
                                                ScenarioEntryFn entry = nullptr) {
  ScenarioDescriptor descriptor;
  descriptor.name = name;
  descriptor.source_path = source_path;
  descriptor.start_line = line;
  descriptor.start_col = column;
  descriptor.end_line = line;
  descriptor.end_col = column + name.size();
  descriptor.kind = kind;
  descriptor.entry = entry;
  return descriptor;
}

// A registry: references to descriptors in their stored order.
using Registry = std::span<const ScenarioDescriptor* const>;

// What a scenario function that returns nothing hands to check_termination.
struct NoResult {};

constexpr std::int32_t termination_status(NoResult) noexcept { return 0; }
constexpr std::int32_t termination_status(std::int32_t status) noexcept { return status; }

// Turns a scenario's return value into the entry function's result.
template <class Value>
std::optional<std::string> check_termination(const Value& value) {
  const std::int32_t status = termination_status(value);
  if (status == 0) return std::nullopt;
  return "the test returned a termination value with a non-zero status code (" +
         std::to_string(status) + ") which indicates a failure";
}

}  // namespace ssap
