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


  void run_start(std::size_t count, std::optional<std::uint64_t> seed) override;
  void scenario_result(const CompletedScenario& result, const RunTally& tally) override;
  void run_finish(const RunTally& tally) override;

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
