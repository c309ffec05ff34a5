// Scenario descriptors for tests, positioned as the registration records
// them, by the registration's own builder.
#pragma once

#include "runner/scenario.h"

namespace ssap::testing {

using ssap::described_scenario;

}  // namespace ssap::testing
