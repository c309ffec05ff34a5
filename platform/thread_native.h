// The system's half of NativeThread (thread_posix.cpp, thread_win32.cpp):
// starting, letting go of and joining one system thread. thread.cpp holds
// everything else, the same on every system.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::native_thread {

// The system's handle of a thread, whatever its type there.
using Id = std::uintptr_t;

// Starts a thread with at least `stack_size` bytes of stack that calls
// run(start_argument). Throws ThreadRefused for a lack of resources,
// OsError for any other refusal.
Id start(std::size_t stack_size, void* start_argument);

// What the new thread runs first (thread.cpp).
void run(void* start_argument) noexcept;

// The thread runs on, unjoined; its handle is given up.
void let_go(Id thread) noexcept;

// Waits for the thread to end and gives up its handle.
void join(Id thread) noexcept;

}  // namespace platform::native_thread
