// Which reporter a listing or run gets: the format the options name.
#pragma once

#include <memory>

#include "runner/reports/output.h"
#include "runner/reports/reporter.h"
#include "runner/run_options.h"

namespace ssap {

// A run's reporter of `format` writing to `output`.
std::unique_ptr<Reporter> make_reporter(ReportFormat format, Output& output, const ReportSettings& settings);

// A listing's reporter of `format`, never coloured. A listing has no JUnit
// form; it is printed as the pretty one.
std::unique_ptr<Reporter> make_listing_reporter(ReportFormat format, Output& output);

}  // namespace ssap
