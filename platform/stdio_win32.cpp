#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/os_error.h"
#include "platform/stdio_native.h"
#include "platform/wide_win32.h"

namespace platform::native_stdio {

namespace {

// A console takes UTF-16 through WriteConsoleW, so that non-ASCII text shows
// correctly whatever the console's code page; every other handle (file, pipe)
// gets the bytes unchanged.
void write_console(HANDLE handle, std::string_view bytes, const char* context) {
  const std::wstring wide = widen(bytes);
  std::wstring_view rest(wide);
  while (!rest.empty()) {
    // Bounded pieces: old consoles refuse very large single writes.
    std::size_t piece = std::min<std::size_t>(rest.size(), 8192);
    if (piece < rest.size() && IS_HIGH_SURROGATE(rest[piece - 1])) --piece;
    DWORD written = 0;
    if (!::WriteConsoleW(handle, rest.data(), static_cast<DWORD>(piece), &written, nullptr)) {
      throw OsError(context, static_cast<int>(::GetLastError()));
    }
    rest.remove_prefix(written);
  }
}

void write_handle(HANDLE handle, std::string_view bytes, const char* context) {
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), piece, &written, nullptr)) {
      throw OsError(context, static_cast<int>(::GetLastError()));
    }
    bytes.remove_prefix(written);
  }
}

}  // namespace

void write(Stream stream, std::string_view bytes) {
  const char* const context = stream == Stream::Output ? "WriteFile(stdout)" : "WriteFile(stderr)";
  const HANDLE handle = ::GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == INVALID_HANDLE_VALUE) throw OsError(context, static_cast<int>(::GetLastError()));
  // A process without that stream at all loses the bytes, as a console
  // program without a console does.
  if (handle == nullptr || bytes.empty()) return;
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode)) {
    write_console(handle, bytes, context);
  } else {
    write_handle(handle, bytes, context);
  }
}

void hold_c_streams() noexcept {
  ::_lock_file(stdout);
  ::_lock_file(stderr);
}

}  // namespace platform::native_stdio
