// Whether a process that this one did not start is still running, for the
// tests that check that the program ended the processes it abandoned.
#pragma once

#include <cstdint>

namespace platform {

// True while the process with id `id` runs; a process that has ended but
// was not yet waited for counts as ended.
bool process_is_running(std::uint32_t id);

// Whether the process with id `id` ends, given the moments that one which
// was ended from elsewhere takes to get there; the bound of two minutes only
// keeps one that is never ended from hanging the test.
bool process_ends(std::uint32_t id);

}  // namespace platform
