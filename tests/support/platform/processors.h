// How many processors this process may run on, found by the tests' own
// means, to check the runner's default worker count against.
#pragma once

#include <cstddef>

namespace platform {

// The processors in this process's affinity on POSIX; the system's logical
// processors on Windows.
std::size_t usable_processor_count();

}  // namespace platform
