// The program's reports read back as the sweep judges them: each scenario's
// result as far as the report got, its closing summary, and what in it is
// malformed. A report cut short still yields the results it holds, so that a
// refusal reported as passed is seen in any case.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/program/fault_sweep/plan.h"

namespace fault_sweep {

struct Summary {
  bool ok;
  int passed;
  int failed;
  bool operator==(const Summary&) const = default;
};

struct ReportView {
  std::map<std::string, bool> passed;  // by scenario name
  std::optional<Summary> summary;       // none for the log file, which has none
  std::vector<std::string> problems;
};

ReportView read_report(Format format, const std::string& out);
ReportView read_log(const std::string& log);

}  // namespace fault_sweep
