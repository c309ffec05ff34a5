// The JUnit XML report: the declaration when the run starts, then the whole
// document on one line, with one line end, when it finishes. Listings in
// this format are printed by the pretty reporter.
#pragma once

#include <string>
#include <vector>

#include "runner/reports/output.h"
#include "runner/reports/reporter.h"

namespace ssap {

class JunitReporter final : public Reporter {
 public:
  explicit JunitReporter(Output& output) : output_(output) {}

  void discovery_start() override;
  void scenario_discovered(const ScenarioDescriptor& descriptor, std::string_view kind_word) override;
  void discovery_finish(const ListTally& tally) override;

  void run_start(std::size_t count, std::optional<std::uint64_t> seed) override;
  void scenario_start(const ScenarioDescriptor& descriptor) override;
  void long_running(const ScenarioDescriptor& descriptor) override;
  void scenario_result(const CompletedScenario& result, const RunTally& tally) override;
  bool run_finish(const RunTally& tally) override;

 private:
  struct Finished {
    const ScenarioDescriptor* descriptor;
    ScenarioOutcome outcome;
    Duration duration;  // zero when no execution time was measured
    std::string output;
  };

  Output& output_;
  std::vector<Finished> finished_;
};

}  // namespace ssap
