// The output side of a listing or a run, and the choice of reporter for a
// format. The entry thread calls the events in order; any of them may throw
// OutputError, which ends the listing or run. A reporter overrides the
// events it writes; the others write nothing. Each format is made with its
// Output and one ReportSettings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "runner/outcome.h"
#include "runner/reports/output.h"
#include "runner/reports/tally.h"
#include "runner/run_options.h"

namespace ssap {

// How a report is written; a format reads what concerns it.
struct ReportSettings {
  // Colour switches around the coloured pieces (console formats).
  bool use_color = false;
  // More than one worker may run: the pretty format writes a scenario's
  // line whole when its result arrives rather than begin it at its start.
  bool concurrent = false;
  // Passed scenarios' output is reported too, not only failures'.
  bool show_output = false;
  // Execution times and their colour thresholds (pretty format).
  std::optional<TimeOptions> time_options = std::nullopt;
};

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

// A run's reporter of `format` writing to `output`.
std::unique_ptr<Reporter> make_reporter(ReportFormat format, Output& output, const ReportSettings& settings);

// A listing's reporter of `format`, never coloured. A listing has no JUnit
// form; it is printed as the pretty one.
std::unique_ptr<Reporter> make_listing_reporter(ReportFormat format, Output& output);

}  // namespace ssap
