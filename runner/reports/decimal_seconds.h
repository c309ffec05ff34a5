// Durations as decimal seconds: as people read them in the console report
// and the log file (a fixed number of decimals), and as programs read them in
// the JSON and JUnit reports (the shortest digits that read back to the same
// double, written out positionally, never with an exponent).
#pragma once

#include <string>

#include "runner/outcome.h"

namespace ssap {

// "0.012" for 12 ms with 3 decimals.
std::string fixed_seconds(Duration duration, int decimals);

// `value` must be finite; 0 gives "0", 1e-7 gives "0.0000001".
std::string plain_shortest_decimal(double value);

// A duration in seconds, as plain_shortest_decimal writes it.
std::string decimal_seconds(Duration duration);

}  // namespace ssap
