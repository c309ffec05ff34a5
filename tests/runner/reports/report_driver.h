// What the report tests share: scenario descriptors and results, and a run
// driven event by event through the product's own RunReport, as the run
// loop drives it.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/outcome.h"
#include "runner/reports/run_report.h"
#include "runner/reports/tally.h"
#include "runner/terminal/color_mechanism.h"
#include "tests/doubles/string_output.h"
#include "tests/support/described_scenario.h"

namespace ssap::testing {

inline ScenarioDescriptor scenario(std::string_view name, ScenarioKind kind = ScenarioKind::Integration) {
  return described_scenario(name, "scenarios/fixture.cpp", 10, 6, kind);
}

inline ScenarioDescriptor integration_scenario(std::string_view name, std::string_view source_path,
                                               std::uint64_t line) {
  return described_scenario(name, source_path, line, 6, ScenarioKind::Integration);
}

// The program's four scenarios in their stored order, with made-up positions.
inline const std::array<ScenarioDescriptor, 4> FOUR = {
    integration_scenario("coexists_with_orrelum_reorientation_on_clear", "scenarios/clear_source.cpp", 41),
    integration_scenario("emits_auto_pick_on_clean_startup", "scenarios/clean_startup.cpp", 17),
    integration_scenario("rejects_mendrel_wrapper_agent_type", "scenarios/wrapper_agent.cpp", 23),
    integration_scenario("rejects_silently_when_handoff_child", "scenarios/handoff_child.cpp", 29),
};
inline const ScenarioDescriptor& CLEAR = FOUR[0];
inline const ScenarioDescriptor& STARTUP = FOUR[1];
inline const ScenarioDescriptor& WRAPPER = FOUR[2];
inline const ScenarioDescriptor& HANDOFF = FOUR[3];

inline CompletedScenario completed(const ScenarioDescriptor& descriptor, ScenarioOutcome outcome,
                                   std::string output = {}, std::optional<Duration> exec_time = std::nullopt) {
  CompletedScenario result;
  result.descriptor = &descriptor;
  result.outcome = std::move(outcome);
  result.output = std::move(output);
  result.exec_time = exec_time;
  return result;
}

inline RunEvent finished(const ScenarioDescriptor& descriptor, ScenarioOutcome outcome, std::string output = {},
                         std::optional<Duration> exec_time = std::nullopt) {
  return event::Finished{completed(descriptor, std::move(outcome), std::move(output), exec_time)};
}

inline RunEvent starting(const ScenarioDescriptor& descriptor) { return event::Starting{&descriptor}; }

// Readable colour marks in place of escape sequences: "<green>ok</>".
inline EscapeColors marked_colors() {
  EscapeColors colors;
  colors.foreground[1] = "<red>";
  colors.foreground[2] = "<green>";
  colors.foreground[3] = "<yellow>";
  colors.foreground[6] = "<cyan>";
  colors.reset = "</>";
  return colors;
}

// A run as the run loop drives it: events through RunReport, then its
// finish. Every event must leave the output flushed.
class DrivenRun {
 public:
  DrivenRun(Reporter& reporter, const StringOutput& output) : output_(output), report_(reporter, RunOptions{}) {}

  DrivenRun& event(const RunEvent& e) {
    report_.handle(e);
    all_flushed_ = all_flushed_ && output_.unflushed() == 0;
    return *this;
  }

  // A whole run of `planned` scenarios delivering `results`, every start
  // first (as enough workers would), finished after `elapsed`; answers
  // whether it succeeded.
  bool play(std::size_t planned, const std::vector<CompletedScenario>& results,
            Duration elapsed = Duration::zero()) {
    event(event::Planned{planned, std::nullopt});
    for (const CompletedScenario& result : results) event(starting(*result.descriptor));
    for (const CompletedScenario& result : results) event(event::Finished{result});
    return finish(elapsed);
  }

  // Ends the run after `elapsed`; answers whether it succeeded.
  bool finish(Duration elapsed = std::chrono::milliseconds(530)) {
    const bool success = report_.finish(elapsed);
    all_flushed_ = all_flushed_ && output_.unflushed() == 0;
    return success;
  }

  const RunTally& tally() const { return report_.tally(); }
  bool all_flushed() const { return all_flushed_; }

 private:
  const StringOutput& output_;
  RunReport report_;
  bool all_flushed_ = true;
};

}  // namespace ssap::testing
