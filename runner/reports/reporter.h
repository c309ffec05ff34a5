// The output side of a listing or a run. The entry thread calls these in
// order; any of them may throw OutputError, which ends the listing or run.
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

  virtual void discovery_start() = 0;
  // `kind_word` is "test" or "benchmark".
  virtual void scenario_discovered(const ScenarioDescriptor& descriptor, std::string_view kind_word) = 0;
  virtual void discovery_finish(const ListTally& tally) = 0;

  virtual void run_start(std::size_t count, std::optional<std::uint64_t> seed) = 0;
  virtual void scenario_start(const ScenarioDescriptor& descriptor) = 0;
  virtual void long_running(const ScenarioDescriptor& descriptor) = 0;
  virtual void scenario_result(const CompletedScenario& result, const RunTally& tally) = 0;
  // Prints what closes the run; answers whether the run succeeded.
  virtual bool run_finish(const RunTally& tally) = 0;
};

}  // namespace ssap
