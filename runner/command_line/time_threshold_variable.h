// Time-threshold variables: "WARN_TIME,CRITICAL_TIME" in whole milliseconds.
#pragma once

#include <optional>
#include <string_view>

#include "runner/run_options.h"

namespace ssap {

// The pair that `variable` holds, or nothing when it is not set (or not valid
// text). A malformed value is a fatal stop: AbnormalEnd with its message.
std::optional<TimeThreshold> threshold_from_variable(std::string_view variable);

}  // namespace ssap
