// The environment a runner started by a test begins from: none of the
// settings that its user may have left in the test's own environment.
#pragma once

#include <vector>

#include "platform/subprocess.h"

namespace ssap::testing {

// Changes that remove every variable through which a user steers a run:
// workers, stack, capture, stack traces, the unstable gate, shuffling, time
// thresholds and NO_COLOR.
std::vector<platform::EnvChange> runner_settings_cleared();

}  // namespace ssap::testing
