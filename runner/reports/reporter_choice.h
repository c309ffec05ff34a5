// Which reporter a listing or run gets: the format the options name.
#pragma once

#include <memory>

#include "runner/reports/output.h"
#include "runner/reports/reporter.h"
#include "runner/run_options.h"

namespace ssap {

// A reporter of `options.format` writing to `output`. A listing has no
// JUnit form; it is printed as the pretty one. `concurrent`: more than one
// worker may run (the pretty format then names a scenario on its result
// line).
std::unique_ptr<Reporter> make_reporter(const RunOptions& options, Output& output, bool use_color, bool concurrent);

}  // namespace ssap
