/*
 * Checks how a scenario's ending is turned into an outcome. Small entry functions that return,
 * return a text, or throw are run through run_scenario_body, which yields the outcome, the
 * captured output and, when time options are given, the time taken. The last two tests call
 * apply_time_limit and judge_join directly, so that exact times and an abnormal thread end can be
 * supplied without producing them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "runner/abnormal_end.h"
#include "runner/judgement.h"
#include "runner/scenario_worker.h"
#include "tests/runner/test_registry.h"

namespace ssap::testing {
namespace {

using namespace std::chrono_literals;

// An empty optional means the scenario succeeded; a returned text, as in returns_boom_text, counts
// as a failure.
std::optional<std::string> returns() { return std::nullopt; }
// There is no return statement because fail leaves the function by raising the failure.
std::optional<std::string> fails_with_boom() { fail("a big boom here"); }
std::optional<std::string> fails_otherwise() { fail("something else"); }
std::optional<std::string> returns_boom_text() { return "returned boom text"; }
std::optional<std::string> throws_runtime_boom() { throw std::runtime_error("runtime boom"); }
// An int carries no message, which exercises the path for failures that are not a text.
std::optional<std::string> throws_a_number() { throw 42; }
// Returns once the steady clock, which the judgement times with, has moved
// on by 30 ms: however a sleep turns out, the scenario takes that long.
std::optional<std::string> lasts_30ms() {
  // Sleeps in steps of 1 ms and asks the clock again each time, so a sleep that ends early cannot
  // shorten the total.
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < 30ms) std::this_thread::sleep_for(1ms);
  return std::nullopt;
}

// One row of the table below: what the scenario is expected to do, what it does, and the judgement
// that must follow.
struct JudgementCase {
  ExpectedFailure expected;
  ScenarioEntryFn entry;
  ScenarioOutcome::Kind kind;
  std::vector<std::string> reason_parts;  // each must appear in the reason
};

TEST(Judgement, ExpectedFailureDecidesTheOutcome) {
  const auto none = ExpectedFailure::none();
  const auto any = ExpectedFailure::any();
  const auto boom = ExpectedFailure::with_text("boom");
  using K = ScenarioOutcome::Kind;
  // The place at the end comes from the descriptor that scenario() builds; without a source path
  // it is dropped, as the next test shows.
  const std::string did_not_fail =
      "the scenario returned normally but was expected to fail at tests/runner/scenarios.cpp:12:4";
  // With no expectation, a normal return alone passes. With any(), every kind of failure passes,
  // even the thrown number. With "boom", the message must contain that text: "a big boom here"
  // does and passes, "something else" does not and fails with a reason quoting both texts. A
  // thrown number has no text to search, so it fails there too.
  const JudgementCase cases[] = {
      {none, returns, K::Passed, {}},
      {none, fails_with_boom, K::Failed, {}},
      {none, returns_boom_text, K::Failed, {}},
      {none, throws_runtime_boom, K::Failed, {}},
      {none, throws_a_number, K::Failed, {}},
      {any, returns, K::FailedWithReason, {did_not_fail}},
      {any, fails_otherwise, K::Passed, {}},
      {any, returns_boom_text, K::Passed, {}},
      {any, throws_a_number, K::Passed, {}},
      {boom, fails_with_boom, K::Passed, {}},
      {boom, returns_boom_text, K::Passed, {}},
      {boom, throws_runtime_boom, K::Passed, {}},
      {boom, returns, K::FailedWithReason, {did_not_fail}},
      {boom, fails_otherwise, K::FailedWithReason, {"the failure message does not contain the expected text", "something else", "`boom`"}},
      {boom, throws_a_number, K::FailedWithReason, {"the scenario failed with a value that is not a text, so it cannot contain the expected text", "`boom`"}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const JudgementCase& c = cases[i];
    const ScenarioDescriptor descriptor = scenario("judged", c.entry, c.expected);
    // Index 7 differs from the default of zero, so a run index that was not carried into the
    // result would show up.
    const CompletedScenario result = run_scenario_body(7, descriptor, false, std::nullopt);
    EXPECT_EQ(result.run_index, 7u);
    // The result points at the caller's descriptor and not at a copy, so the descriptor must
    // outlive every use of that pointer.
    EXPECT_EQ(result.descriptor, &descriptor);
    // Compares names so that a mismatch prints readable words; the reason is left empty here and
    // checked piece by piece below.
    EXPECT_EQ(outcome_name(result.outcome), outcome_name(ScenarioOutcome{c.kind, {}})) << "case " << i;
    for (const std::string& part : c.reason_parts) {
      EXPECT_NE(result.outcome.reason.find(part), std::string::npos) << "case " << i << ": " << result.outcome.reason;
    }
  }
}

TEST(Judgement, WithoutASourcePathTheDidNotFailTextStandsAlone) {
  ScenarioDescriptor descriptor = scenario("judged", returns, ExpectedFailure::any());
  descriptor.source_path = "";
  // Full equality, unlike the search in the table test, so that a leftover " at" or stray colons
  // would fail.
  EXPECT_EQ(run_scenario_body(0, descriptor, false, std::nullopt).outcome.reason, "the scenario returned normally but was expected to fail");
}

TEST(Judgement, AReturnedFailureTextIsNotShownButOtherFailuresWriteTheirMessage) {
  const CompletedScenario returned = run_scenario_body(0, scenario("r", returns_boom_text), false, std::nullopt);
  // A returned text still fails the scenario, but nothing is written to its output.
  EXPECT_EQ(returned.output, "");

  const CompletedScenario number = run_scenario_body(0, scenario("n", throws_a_number), false, std::nullopt);
  // No place of its own: the message is placed at the scenario's name.
  EXPECT_NE(number.output.find("failed at tests/runner/scenarios.cpp:12:4:\n" + std::string(NON_TEXT_FAILURE)),
            std::string::npos)
      << number.output;

  const CompletedScenario thrown = run_scenario_body(0, scenario("t", throws_runtime_boom), false, std::nullopt);
  // The message must stand on a line of its own after a heading that ends in a colon; the
  // heading's place is not checked here.
  EXPECT_NE(thrown.output.find(":\nruntime boom\n"), std::string::npos) << thrown.output;
}

TEST(Judgement, ReachingTheCriticalTimeFailsAPassWhenAskedTo) {
  TimeOptions strict;
  strict.fail_on_excess = true;
  // The pair is warn time, then critical time. The scenario lasts at least 30 ms, beyond the
  // critical 20 ms here and far below the 20 s of the generous options.
  strict.unit_threshold = {10ms, 20ms};
  TimeOptions report_only = strict;
  report_only.fail_on_excess = false;
  TimeOptions generous = strict;
  generous.unit_threshold = {10s, 20s};

  const ScenarioDescriptor slow = scenario("slow", lasts_30ms);
  const CompletedScenario over = run_scenario_body(0, slow, false, strict);
  EXPECT_EQ(over.outcome.kind, ScenarioOutcome::Kind::TimeLimitFailed);
  // Asserted first, because the next line dereferences the optional.
  ASSERT_TRUE(over.exec_time);
  // Only a lower bound is checked, since a busy machine may take longer.
  EXPECT_GE(*over.exec_time, 30ms);

  EXPECT_EQ(run_scenario_body(0, slow, false, report_only).outcome.kind, ScenarioOutcome::Kind::Passed);
  EXPECT_EQ(run_scenario_body(0, slow, false, generous).outcome.kind, ScenarioOutcome::Kind::Passed);
  // A failure stays a failure, whatever its time.
  EXPECT_EQ(run_scenario_body(0, scenario("f", fails_with_boom), false, strict).outcome.kind,
            ScenarioOutcome::Kind::Failed);
  // Without time options nothing is timed.
  EXPECT_FALSE(run_scenario_body(0, slow, false, std::nullopt).exec_time);
}

TEST(Judgement, TheCriticalTimeOfAScenarioFollowsItsKind) {
  TimeOptions options;
  options.fail_on_excess = true;
  // A unit limit this small would fail each of the longer times below if it were applied to the
  // wrong kind.
  options.unit_threshold = {1ms, 1ms};
  options.integration_threshold = {1h, 2h};
  const auto passed = ScenarioOutcome::passed();
  // Exactly 1 ms against a critical time of 1 ms fails, so the limit is inclusive.
  EXPECT_EQ(apply_time_limit(passed, ScenarioKind::Unit, 1ms, options).kind, ScenarioOutcome::Kind::TimeLimitFailed);
  EXPECT_EQ(apply_time_limit(passed, ScenarioKind::Integration, 1min, options).kind, ScenarioOutcome::Kind::Passed);
  // An unspecified kind follows neither pair set above: 119 s passes although the unit limit is 1
  // ms, and 120 s fails although the integration limit is 2 h.
  EXPECT_EQ(apply_time_limit(passed, ScenarioKind::Unspecified, 119s, options).kind, ScenarioOutcome::Kind::Passed);
  EXPECT_EQ(apply_time_limit(passed, ScenarioKind::Unspecified, 120s, options).kind,
            ScenarioOutcome::Kind::TimeLimitFailed);
}

TEST(Judgement, AWorkerThatEndsAbnormallyTurnsOnlyAPassIntoAFailure) {
  // The flag says whether the thread ended abnormally. Outcomes other than a pass keep their first
  // verdict, so an earlier failure is not overwritten.
  EXPECT_EQ(judge_join(ScenarioOutcome::passed(), true), ScenarioOutcome::failed_with_reason(
                "the worker thread ended abnormally after the scenario had reported success"));
  EXPECT_EQ(judge_join(ScenarioOutcome::failed(), true), ScenarioOutcome::failed());
  EXPECT_EQ(judge_join(ScenarioOutcome::ignored(), true), ScenarioOutcome::ignored());
  EXPECT_EQ(judge_join(ScenarioOutcome::passed(), false), ScenarioOutcome::passed());
}

}  // namespace
}  // namespace ssap::testing
