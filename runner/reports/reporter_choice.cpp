/*
 * Chooses the reporter for a run or a listing from the options: the format picks the class, and
 * list_only matters for one format.
 */
#include "runner/reports/reporter_choice.h"

#include "runner/reports/json_reporter.h"
#include "runner/reports/junit_reporter.h"
#include "runner/reports/pretty_reporter.h"
#include "runner/reports/terse_reporter.h"

namespace ssap {

std::unique_ptr<Reporter> make_reporter(const RunOptions& options, Output& output, bool use_color, bool concurrent) {
  switch (options.format) {
    case ReportFormat::Pretty:
      break;
    case ReportFormat::Terse:
      return std::make_unique<TerseReporter>(output, use_color);
    case ReportFormat::Json:
      return std::make_unique<JsonReporter>(output);
    case ReportFormat::Junit:
      // A listing with the Junit format leaves the switch and gets the pretty reporter.
      if (options.list_only) break;
      return std::make_unique<JunitReporter>(output);
  }
  return std::make_unique<PrettyReporter>(output, use_color, concurrent, options.time_options);
}

}  // namespace ssap
