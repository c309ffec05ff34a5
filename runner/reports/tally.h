// Counts and lists kept while a listing or a run goes on; the summary and
// the run's success follow from them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runner/outcome.h"

namespace ssap {

struct TalliedScenario {
  const ScenarioDescriptor* descriptor = nullptr;
  std::string output;
};

struct RunTally {
  std::size_t total = 0;
  std::size_t passed = 0;
  std::size_t failed = 0;
  std::size_t ignored = 0;
  std::size_t measured = 0;
  std::size_t filtered_out = 0;
  std::vector<TalliedScenario> successes;
  std::vector<TalliedScenario> failures;
  std::vector<TalliedScenario> time_failures;
  std::vector<TalliedScenario> ignores;
  Duration elapsed{};
  bool show_output = false;
};

// A run succeeds when no scenario failed.
inline bool run_succeeded(const RunTally& tally) noexcept { return tally.failed == 0; }

struct ListTally {
  std::size_t tests = 0;
  std::size_t benchmarks = 0;
  std::size_t ignored = 0;
};

}  // namespace ssap
