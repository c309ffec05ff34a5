// The registry of this executable's scenarios, in ascending byte order of
// their names.
#pragma once

#include "runner/scenario.h"

namespace ssap {

extern const Registry SCENARIO_REGISTRY;

}  // namespace ssap
