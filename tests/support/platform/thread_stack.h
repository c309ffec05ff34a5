// The stack of the calling thread as the system gave it, for the tests that
// check what size a worker got. Only the tests link this.
#pragma once

#include <cstddef>

namespace platform {

// The bytes of address space reserved for the calling thread's stack
// (POSIX: as pthread_getattr_np reports it; Windows: the reservation).
// Throws OsError.
std::size_t current_thread_stack_size();

}  // namespace platform
