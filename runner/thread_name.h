// The name under which a thread appears in abnormal-end messages: the name
// it was given here, else the name a NativeThread was started under (the
// scenario's name on its worker), else the unnamed-thread marker.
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
