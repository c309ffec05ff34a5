// Durations as people read them in the console report and the log file:
// seconds with a fixed number of decimals, e.g. "0.012".
#pragma once

#include <string>

#include "runner/outcome.h"

namespace ssap {

std::string fixed_seconds(Duration duration, int decimals);

}  // namespace ssap
