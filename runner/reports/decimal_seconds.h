// Seconds as programs read them: the shortest decimal digits that read back
// to the same double, written out positionally (never with an exponent).
#pragma once

#include <string>

#include "runner/outcome.h"

namespace ssap {

// `value` must be finite; 0 gives "0", 1e-7 gives "0.0000001".
std::string plain_shortest_decimal(double value);

// A duration in seconds, as plain_shortest_decimal writes it.
std::string decimal_seconds(Duration duration);

}  // namespace ssap
