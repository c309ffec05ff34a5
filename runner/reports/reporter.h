// The output side of a listing or a run. The entry thread calls these in
// order; any of them may throw OutputError, which ends the listing or run. A
// reporter overrides the events it writes; the others write nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runner/outcome.h"
#include "runner/reports/tally.h"

namespace ssap {

class Reporter {
 public:
  virtual ~Reporter() = default;

  virtual void discovery_start() {}
  // `kind_word` is "test" or "benchmark".
  virtual void scenario_discovered(const ScenarioDescriptor&, std::string_view /*kind_word*/) {}
  virtual void discovery_finish(const ListTally&) {}

  virtual void run_start(std::size_t /*count*/, std::optional<std::uint64_t> /*seed*/) {}
  virtual void scenario_start(const ScenarioDescriptor&) {}
  virtual void long_running(const ScenarioDescriptor&) {}
  virtual void scenario_result(const CompletedScenario&, const RunTally&) {}
  // Prints what closes the run.
  virtual void run_finish(const RunTally&) {}
};

}  // namespace ssap
