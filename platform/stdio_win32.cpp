#include <windows.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/os_error.h"
#include "platform/stdio.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

// Recursive, so that the thread that took hold for good can still write.
std::recursive_mutex& stream_lock(DWORD which) {
  static std::recursive_mutex out_lock;
  static std::recursive_mutex err_lock;
  return which == STD_OUTPUT_HANDLE ? out_lock : err_lock;
}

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

void write_all(DWORD which, std::FILE* c_stream, std::string_view bytes, const char* context) {
  std::lock_guard<std::recursive_mutex> guard(stream_lock(which));
  std::fflush(c_stream);
  const HANDLE handle = ::GetStdHandle(which);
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

}  // namespace

void write_stdout(std::string_view bytes) { write_all(STD_OUTPUT_HANDLE, stdout, bytes, "WriteFile(stdout)"); }

void write_stderr(std::string_view bytes) { write_all(STD_ERROR_HANDLE, stderr, bytes, "WriteFile(stderr)"); }

void hold_standard_streams() noexcept {
  // Always standard output before standard error, as nothing else takes both.
  stream_lock(STD_OUTPUT_HANDLE).lock();
  stream_lock(STD_ERROR_HANDLE).lock();
  ::_lock_file(stdout);
  ::_lock_file(stderr);
}

}  // namespace platform
