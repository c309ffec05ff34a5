/*
 * Decides a scenario's outcome in separate steps that each take plain values and return a
 * ScenarioOutcome. judge_end() weighs how the body ended against the failure the descriptor
 * expects. The other two take an outcome already reached and can only turn a pass into a failure,
 * so an earlier failure keeps its own kind and reason.
 */
#include "runner/judgement.h"

#include <string>

namespace ssap {

namespace {

ScenarioOutcome did_not_fail(const ScenarioDescriptor& descriptor) {
  std::string text(DID_NOT_FAIL_TEXT);
  if (!descriptor.source_path.empty()) {
    text += " at ";
    text += descriptor.source_path;
    text += ":" + std::to_string(descriptor.start_line) + ":" + std::to_string(descriptor.start_col);
  }
  return ScenarioOutcome::failed_with_reason(std::move(text));
}

}  // namespace

ScenarioOutcome judge_end(const ScenarioDescriptor& descriptor, const BodyEnd& end) {
  const ExpectedFailure& expected = descriptor.expected_failure;
  switch (expected.mode) {
    case ExpectedFailure::Mode::None:
      return end.is_abnormal() ? ScenarioOutcome::failed() : ScenarioOutcome::passed();
    case ExpectedFailure::Mode::Any:
      return end.is_abnormal() ? ScenarioOutcome::passed() : did_not_fail(descriptor);
    case ExpectedFailure::Mode::WithText:
      break;
  }
  switch (end.kind) {
    case BodyEnd::Kind::Returned:
      return did_not_fail(descriptor);
    case BodyEnd::Kind::Failed:
      // A plain, case-sensitive substring search; an empty expected text is found in every
      // message.
      if (end.message.find(expected.text) != std::string::npos) return ScenarioOutcome::passed();
      return ScenarioOutcome::failed_with_reason(std::string(MESSAGE_MISMATCH_TEXT) + "\n  failure message: `" +
                                                 end.message + "`\n    expected text: `" +
                                                 std::string(expected.text) + "`");
    case BodyEnd::Kind::FailedWithoutText:
      break;
  }
  return ScenarioOutcome::failed_with_reason(std::string(NON_TEXT_MISMATCH_TEXT) + "\n  expected text: `" +
                                             std::string(expected.text) + "`");
}

ScenarioOutcome apply_time_limit(ScenarioOutcome outcome, ScenarioKind kind, std::optional<Duration> exec_time,
                                 const std::optional<TimeOptions>& time_options) {
  if (outcome.kind != ScenarioOutcome::Kind::Passed || !exec_time || !time_options ||
      !time_options->fail_on_excess) {
    return outcome;
  }
  // Reaching the limit is already too long: with a critical time of 2000 ms, a run of exactly 2000
  // ms fails.
  if (*exec_time >= time_options->threshold_for(kind).critical) return ScenarioOutcome::time_limit_failed();
  return outcome;
}

ScenarioOutcome judge_join(ScenarioOutcome outcome, bool worker_ended_abnormally) {
  if (worker_ended_abnormally && outcome.kind == ScenarioOutcome::Kind::Passed) {
    return ScenarioOutcome::failed_with_reason(std::string(WORKER_ENDED_TEXT));
  }
  return outcome;
}

}  // namespace ssap
