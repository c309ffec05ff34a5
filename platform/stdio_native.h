// The system's half of the standard streams (stdio_posix.cpp,
// stdio_win32.cpp); stdio.cpp holds the locking around it, the same on
// every system.
#pragma once

#include <string_view>

namespace platform::native_stdio {

enum class Stream { Output, Error };

// Writes all of `bytes` to the stream, retrying partial writes. Throws
// OsError naming the call.
void write(Stream stream, std::string_view bytes);

// Takes the C library's own locks of stdout and stderr for good.
void hold_c_streams() noexcept;

}  // namespace platform::native_stdio
