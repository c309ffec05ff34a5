// Turning how a scenario's entry ended into its outcome: the expected
// failure, the time limit, and how its worker thread ended.
#pragma once

#include <optional>
#include <string_view>

#include "runner/abnormal_end.h"
#include "runner/outcome.h"
#include "runner/run_options.h"

namespace ssap {

inline constexpr std::string_view DID_NOT_FAIL_TEXT = "the scenario returned normally but was expected to fail";
inline constexpr std::string_view MESSAGE_MISMATCH_TEXT = "the failure message does not contain the expected text";
inline constexpr std::string_view NON_TEXT_MISMATCH_TEXT =
    "the scenario failed with a value that is not a text, so it cannot contain the expected text";
inline constexpr std::string_view WORKER_ENDED_TEXT =
    "the worker thread ended abnormally after the scenario had reported success";

// The outcome by `descriptor.expected_failure` for an entry that ended so.
ScenarioOutcome judge_end(const ScenarioDescriptor& descriptor, const BodyEnd& end);

// A pass that took at least the critical time of the scenario's kind fails
// when `time_options` asks for that; every other outcome stands.
ScenarioOutcome apply_time_limit(ScenarioOutcome outcome, ScenarioKind kind, std::optional<Duration> exec_time,
                                 const std::optional<TimeOptions>& time_options);

// A pass whose worker thread then ended abnormally fails.
ScenarioOutcome judge_join(ScenarioOutcome outcome, bool worker_ended_abnormally);

}  // namespace ssap
