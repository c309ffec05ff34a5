// Counts kept while a listing or a run goes on, and a run's results; the
// summary and the run's success follow from them.
#pragma once

#include <cstddef>
#include <vector>

#include "runner/outcome.h"

namespace ssap {

struct RunTally {
  std::size_t total = 0;
  std::size_t passed = 0;
  std::size_t failed = 0;
  std::size_t ignored = 0;
  std::size_t measured = 0;
  std::size_t filtered_out = 0;
  // Every result once, in arrival order, for the reports that close a run
  // with all of them.
  std::vector<CompletedScenario> results;
  Duration elapsed{};
};

// A run succeeds when no scenario failed.
inline bool run_succeeded(const RunTally& tally) noexcept { return tally.failed == 0; }

struct ListTally {
  std::size_t tests = 0;
  std::size_t benchmarks = 0;
  std::size_t ignored = 0;
};

}  // namespace ssap
