/*
 * Maps a report format to its concrete reporter, which the caller then owns; the listing variant
 * swaps one format and goes through the same switch.
 */
#include "runner/reports/reporter.h"

#include "runner/reports/json_reporter.h"
#include "runner/reports/junit_reporter.h"
#include "runner/reports/pretty_reporter.h"
#include "runner/reports/terse_reporter.h"

namespace ssap {

std::unique_ptr<Reporter> make_reporter(ReportFormat format, Output& output, const ReportSettings& settings) {
  switch (format) {
    case ReportFormat::Pretty:
      break;
    case ReportFormat::Terse:
      return std::make_unique<TerseReporter>(output, settings);
    case ReportFormat::Json:
      return std::make_unique<JsonReporter>(output, settings);
    case ReportFormat::Junit:
      return std::make_unique<JunitReporter>(output, settings);
  }
  // Pretty breaks out of the switch to land here, as would a value outside the enumerators, so the
  // result is never null.
  return std::make_unique<PrettyReporter>(output, settings);
}

std::unique_ptr<Reporter> make_listing_reporter(ReportFormat format, Output& output) {
  return make_reporter(format == ReportFormat::Junit ? ReportFormat::Pretty : format, output, ReportSettings{});
}

}  // namespace ssap
