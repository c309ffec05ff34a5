// The name under which a thread appears in abnormal-end messages: the
// scenario's name on its worker, "main" on the entry thread, and the
// unnamed-thread marker on every other thread.
#pragma once

#include <string_view>

namespace ssap {

inline constexpr std::string_view UNNAMED_THREAD = "<unnamed>";

// Names the calling thread from now on. The name is not copied: it must stay
// valid for as long as the thread may report under it.
void set_thread_name(std::string_view name) noexcept;

// The calling thread's name, or UNNAMED_THREAD.
std::string_view thread_name() noexcept;

}  // namespace ssap
