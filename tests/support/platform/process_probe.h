// Whether a process that this one did not start is still running, for the
// tests that check that the program ended the processes it abandoned.
#pragma once

#include <cstdint>

namespace platform {

// True while the process with id `id` runs; a process that has ended but
// was not yet waited for counts as ended.
bool process_is_running(std::uint32_t id);

}  // namespace platform
