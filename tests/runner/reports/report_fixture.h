// What the console report tests share: scenario descriptors, results, and a
// run driven event by event through RunReport into a string.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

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

// The program's four scenarios, in stored order.
inline const std::array<ScenarioDescriptor, 4> FOUR = {
    scenario("coexists_with_orrelum_reorientation_on_clear"),
    scenario("emits_auto_pick_on_clean_startup"),
    scenario("rejects_mendrel_wrapper_agent_type"),
    scenario("rejects_silently_when_handoff_child"),
};

inline RunEvent finished(const ScenarioDescriptor& descriptor, ScenarioOutcome outcome, std::string output = {},
                         std::optional<Duration> exec_time = std::nullopt) {
  CompletedScenario result;
  result.descriptor = &descriptor;
  result.outcome = std::move(outcome);
  result.output = std::move(output);
  result.exec_time = exec_time;
  return event::Finished{std::move(result)};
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

// A run as the run loop drives it: events through RunReport, then the
// elapsed time, then run_finish. Every event must leave the output flushed.
class DrivenRun {
 public:
  explicit DrivenRun(Reporter& reporter, const StringOutput& output, bool show_output = false)
      : reporter_(reporter), output_(output), report_(reporter, tally_) {
    tally_.show_output = show_output;
  }

  DrivenRun& event(const RunEvent& e) {
    report_.handle(e);
    all_flushed_ = all_flushed_ && output_.unflushed() == 0;
    return *this;
  }

  // Ends the run after `elapsed`; answers what run_finish answered.
  bool finish(Duration elapsed = std::chrono::milliseconds(530)) {
    tally_.elapsed = elapsed;
    const bool success = reporter_.run_finish(tally_);
    all_flushed_ = all_flushed_ && output_.unflushed() == 0;
    return success;
  }

  const RunTally& tally() const { return tally_; }
  bool all_flushed() const { return all_flushed_; }

 private:
  Reporter& reporter_;
  const StringOutput& output_;
  RunTally tally_;
  RunReport report_;
  bool all_flushed_ = true;
};

}  // namespace ssap::testing
