// What the run loop produces: the outcome of one scenario, the result a
// worker delivers, and the events the reporter receives in order.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runner/scenario.h"

namespace ssap {

struct ScenarioOutcome {
  enum class Kind { Passed, Failed, FailedWithReason, Ignored, TimeLimitFailed };
  Kind kind = Kind::Passed;
  std::string reason;  // the runner's own text, for FailedWithReason only

  static ScenarioOutcome passed() { return {Kind::Passed, {}}; }
  static ScenarioOutcome failed() { return {Kind::Failed, {}}; }
  static ScenarioOutcome failed_with_reason(std::string text) {
    return {Kind::FailedWithReason, std::move(text)};
  }
  static ScenarioOutcome ignored() { return {Kind::Ignored, {}}; }
  static ScenarioOutcome time_limit_failed() { return {Kind::TimeLimitFailed, {}}; }

  // Failed, FailedWithReason and TimeLimitFailed count as failures.
  bool is_failure() const noexcept {
    return kind == Kind::Failed || kind == Kind::FailedWithReason || kind == Kind::TimeLimitFailed;
  }
  friend bool operator==(const ScenarioOutcome&, const ScenarioOutcome&) = default;
};

using Duration = std::chrono::nanoseconds;

struct CompletedScenario {
  std::size_t run_index = 0;
  const ScenarioDescriptor* descriptor = nullptr;
  ScenarioOutcome outcome;
  std::optional<Duration> exec_time;  // only with time options
  std::string output;                 // captured bytes; empty without capture
};

// The selected descriptors of a run. Events, results and the tally point into
// them, so whoever reads those keeps this alive (workers abandoned by
// fail-fast hold it as well).
using WorkingList = std::shared_ptr<const std::vector<ScenarioDescriptor>>;

namespace event {
struct FilteredOut { std::size_t count; };
// `scenarios`: the run's working list, for whoever keeps what points into it.
struct Planned { std::size_t count; std::optional<std::uint64_t> seed; WorkingList scenarios = nullptr; };
struct Starting { const ScenarioDescriptor* descriptor; };
struct LongRunning { const ScenarioDescriptor* descriptor; };
struct Finished { CompletedScenario result; };
}  // namespace event

using RunEvent = std::variant<event::FilteredOut, event::Planned, event::Starting,
                              event::LongRunning, event::Finished>;

}  // namespace ssap
