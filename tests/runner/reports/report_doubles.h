// What the machine-readable report tests share: an output channel that keeps
// every write apart, the four scenario names, and a way to drive a reporter
// through a run the way the event handling does.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runner/reports/output.h"
#include "runner/reports/reporter.h"
#include "tests/support/described_scenario.h"

namespace ssap::report_test {

class RecordingOutput final : public Output {
 public:
  void write(std::string_view bytes) override { writes.emplace_back(bytes); }
  void flush() override { ++flushes; }
  void set_color(Color) override { ++color_switches; }
  void reset_color() override { ++color_switches; }

  std::string text() const {
    std::string all;
    for (const std::string& piece : writes) all += piece;
    return all;
  }

  std::vector<std::string> writes;
  int flushes = 0;
  int color_switches = 0;
};

inline ScenarioDescriptor integration_scenario(std::string_view name, std::string_view source_path,
                                               std::uint64_t line) {
  return testing::described_scenario(name, source_path, line, 6, ScenarioKind::Integration);
}

// The four scenarios in their stored order, with made-up positions.
inline const std::array<ScenarioDescriptor, 4> FOUR_SCENARIOS = {
    integration_scenario("coexists_with_orrelum_reorientation_on_clear", "scenarios/clear_source.cpp", 41),
    integration_scenario("emits_auto_pick_on_clean_startup", "scenarios/clean_startup.cpp", 17),
    integration_scenario("rejects_mendrel_wrapper_agent_type", "scenarios/wrapper_agent.cpp", 23),
    integration_scenario("rejects_silently_when_handoff_child", "scenarios/handoff_child.cpp", 29),
};
inline const ScenarioDescriptor& CLEAR = FOUR_SCENARIOS[0];
inline const ScenarioDescriptor& STARTUP = FOUR_SCENARIOS[1];
inline const ScenarioDescriptor& WRAPPER = FOUR_SCENARIOS[2];
inline const ScenarioDescriptor& HANDOFF = FOUR_SCENARIOS[3];

inline CompletedScenario completed(const ScenarioDescriptor& descriptor, ScenarioOutcome outcome,
                                   std::string output = {}, std::optional<Duration> exec_time = {}) {
  CompletedScenario result;
  result.descriptor = &descriptor;
  result.outcome = std::move(outcome);
  result.output = std::move(output);
  result.exec_time = exec_time;
  return result;
}

// Delivers `results` as the event handling would, all starts first: a
// result goes to the reporter before the tally counts it.
inline void play_results(Reporter& reporter, RunTally& tally, const std::vector<CompletedScenario>& results) {
  for (const CompletedScenario& result : results) reporter.scenario_start(*result.descriptor);
  for (const CompletedScenario& result : results) {
    reporter.scenario_result(result, tally);
    switch (result.outcome.kind) {
      case ScenarioOutcome::Kind::Passed: ++tally.passed; break;
      case ScenarioOutcome::Kind::Ignored: ++tally.ignored; break;
      case ScenarioOutcome::Kind::Failed:
      case ScenarioOutcome::Kind::FailedWithReason:
      case ScenarioOutcome::Kind::TimeLimitFailed: ++tally.failed; break;
    }
  }
}

// A reporter of type `R` writing to a RecordingOutput, and the tally of its
// run, which starts with `total` scenarios planned.
template <class R>
struct RecordedRun {
  explicit RecordedRun(std::size_t total = 0) { tally.total = total; }

  // Plays `results` as a whole run, after the test has set the tally's
  // filtered_out if it needs one; answers what run_finish answered.
  bool play(const std::vector<CompletedScenario>& results) {
    reporter.run_start(tally.total, std::nullopt);
    play_results(reporter, tally, results);
    return reporter.run_finish(tally);
  }

  RecordingOutput output;
  R reporter{output};
  RunTally tally;
};

}  // namespace ssap::report_test
