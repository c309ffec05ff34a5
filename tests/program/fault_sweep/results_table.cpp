/*
 * Tallies the verdicts of the sweep's runs in one pass, by function and overall, then prints the
 * rows in the order the caller gave and explains the bad runs in a second pass. It all goes to
 * stdout, which is flushed before the function returns.
 */
#include "tests/program/fault_sweep/results_table.h"

#include <cstdio>
#include <map>

namespace fault_sweep {

namespace {

struct Row {
  unsigned long points = 0;
  unsigned long recovered = 0;
  unsigned long cleanly = 0;
  unsigned long bad = 0;

  void count(Verdict verdict) {
    ++points;
    // Raises exactly one of the three tallies, so points stays their sum.
    ++(verdict == Verdict::Recovered ? recovered : verdict == Verdict::FailedCleanly ? cleanly : bad);
  }
};

void print_row(const std::string& name, const Row& row) {
  std::printf("%-16s %7lu %10lu %15lu %5lu\n", name.c_str(), row.points, row.recovered, row.cleanly, row.bad);
}

}  // namespace

bool print_results(const std::vector<std::string>& functions, const std::vector<SweptRun>& runs) {
  std::map<std::string, Row> rows;
  Row total;
  for (const SweptRun& run : runs) {
    rows[run.function].count(run.judgement.verdict);
    total.count(run.judgement.verdict);
  }
  std::printf("\n%-16s %7s %10s %15s %5s\n", "function", "points", "recovered", "failed cleanly", "bad");
  // A listed function without runs gets a row of zeros from operator[]; a run of an unlisted
  // function shows only in the total.
  for (const std::string& function : functions) print_row(function, rows[function]);
  print_row("total", total);
  if (total.bad > 0) std::printf("\nbad runs:\n");
  for (const SweptRun& run : runs) {
    if (run.judgement.verdict != Verdict::Bad) continue;
    std::printf("  %s: %s\n    stderr: %s\n    stdout ends: %s\n", run.description.c_str(), run.judgement.why.c_str(),
                run.stderr_head.c_str(), run.stdout_tail.c_str());
  }
  std::fflush(stdout);
  return total.bad > 0;
}

}  // namespace fault_sweep
