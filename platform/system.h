// This process as the system knows it: its id and its threads', the names
// its threads show in system tools, the processors it may use, and random
// bytes from the system's source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

std::uint32_t process_id();
// The operating system's identifier of the calling thread.
std::uint64_t thread_id();
// Names the calling thread for debuggers and system tools (best effort).
void set_os_thread_name(std::string_view name);
// Logical processors available to this process; 0 when unknown.
std::size_t logical_processor_count();

// Fills `out` from the operating system's random source; false when the
// source does not answer.
bool os_random_bytes(std::span<std::byte> out) noexcept;

}  // namespace platform
