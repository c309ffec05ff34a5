// The report of a run or a listing: turns run events into reporter calls,
// keeps the log file and the tally, and finishes the run. Everything here
// runs on the entry thread and may throw OutputError.
#pragma once

#include <chrono>
#include <memory>

#include "runner/outcome.h"
#include "runner/reports/log_file.h"
#include "runner/reports/reporter.h"
#include "runner/reports/tally.h"
#include "runner/run_options.h"

namespace ssap {

class RunReport {
 public:
  // Creates the log file when the options name one (OutputError when it
  // cannot), and starts the run's clock.
  RunReport(Reporter& reporter, const RunOptions& options);

  // FilteredOut and Planned set the counts (Planned also calls run_start
  // and hands over the working list, which the tally points into);
  // Finished writes the log line, calls scenario_result, then updates the
  // tally.
  void handle(const RunEvent& event);

  // Lets the reporter close the run, after the time since the start or
  // after `elapsed`; answers whether the run succeeded.
  bool finish();
  bool finish(Duration elapsed);

  const RunTally& tally() const noexcept { return tally_; }

 private:
  Reporter& reporter_;
  std::unique_ptr<LogFile> log_file_;
  RunTally tally_;
  WorkingList scenarios_;
  std::chrono::steady_clock::time_point started_;
};

// The listing: selection in stored order, one discovery call and log line per
// selected scenario, then discovery_finish.
void list_scenarios(const RunOptions& options, Registry registry, Reporter& reporter);

}  // namespace ssap
