// Turns run events into reporter calls and keeps the tally; drives the
// listing. Everything here runs on the entry thread and may throw
// OutputError.
#pragma once

#include <memory>

#include "runner/outcome.h"
#include "runner/reports/log_file.h"
#include "runner/reports/reporter.h"
#include "runner/reports/tally.h"
#include "runner/run_options.h"

namespace ssap {

class RunReport {
 public:
  // `log_file`, when given, takes one line per result and must outlive this.
  RunReport(Reporter& reporter, RunTally& tally, LogFile* log_file = nullptr)
      : reporter_(reporter), tally_(tally), log_file_(log_file) {}

  // FilteredOut and Planned set the counts (Planned also calls run_start);
  // Finished writes the log line, calls scenario_result, then updates the
  // tally.
  void handle(const RunEvent& event);

 private:
  Reporter& reporter_;
  RunTally& tally_;
  LogFile* log_file_;
};

// Creates the log file when `options.log_file` is set (OutputError when it
// cannot); nothing otherwise.
std::unique_ptr<LogFile> open_log_file(const RunOptions& options);

// Makes the tally for a run: copies `show_output`.
RunTally make_run_tally(const RunOptions& options);

// The listing: selection in stored order, one discovery call and log line per
// selected scenario, then discovery_finish.
void list_scenarios(const RunOptions& options, Registry registry, Reporter& reporter);

}  // namespace ssap
