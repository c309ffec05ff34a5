// The name under which a thread appears in abnormal-end messages: the
// scenario's name on its worker, "main" on the entry thread, and the
// unnamed-thread marker on every other thread.
#pragma once

#include <string>
#include <string_view>

namespace ssap {

inline constexpr std::string_view UNNAMED_THREAD = "<unnamed>";

// Names the calling thread for the rest of its life.
void set_thread_name(std::string name);

// The calling thread's name, or UNNAMED_THREAD.
std::string_view thread_name() noexcept;

}  // namespace ssap
