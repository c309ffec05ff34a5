// Turns run events into reporter calls and keeps the tally; drives the
// listing. Everything here runs on the entry thread and may throw
// OutputError.
#pragma once

#include "runner/outcome.h"
#include "runner/reporter.h"
#include "runner/run_options.h"
#include "runner/tally.h"

namespace ssap {

class RunReport {
 public:
  RunReport(Reporter& reporter, RunTally& tally) : reporter_(reporter), tally_(tally) {}

  // FilteredOut and Planned set the counts (Planned also calls run_start);
  // Finished writes the log line, calls scenario_result, then updates the
  // tally.
  void handle(const RunEvent& event);

 private:
  Reporter& reporter_;
  RunTally& tally_;
};

// Makes the tally for a run: creates the log file when `options.log_file` is
// set (OutputError when it cannot) and copies `show_output`.
RunTally make_run_tally(const RunOptions& options);

// The listing: selection in stored order, one discovery call and log line per
// selected scenario, then discovery_finish.
void list_scenarios(const RunOptions& options, Registry registry, Reporter& reporter);

}  // namespace ssap
