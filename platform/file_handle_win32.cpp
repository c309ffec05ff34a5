#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/file_handle.h"
#include "platform/os_error.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

// ReadFile, WriteFile and WriteConsoleW take 32-bit sizes.
constexpr std::size_t MAX_TRANSFER = 1u << 30;
// Old consoles refuse very large single writes.
constexpr std::size_t MAX_CONSOLE_PIECE = 8192;

int last_error() noexcept { return static_cast<int>(::GetLastError()); }

// Whether a successful read of nothing from `handle` is the end of its input.
// For a file or a console it is. A pipe of the system's own ends with
// ERROR_BROKEN_PIPE instead, and a read of nothing from it is an empty write
// of the other side: the next read tells. A pipe that cannot be asked about
// its state is none of the system's own (Wine hands a POSIX pipe over as
// one), and such a pipe reports its end as a read of nothing.
bool read_of_nothing_ends_input(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_PIPE) return true;
  DWORD available = 0;
  return !::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) &&
         ::GetLastError() != ERROR_BROKEN_PIPE;
}

// Whether `handle` is a pipe that a parent put in PIPE_NOWAIT mode, where a
// write takes what fits in the pipe, nothing at all when it is full.
bool pipe_without_wait(HANDLE handle) noexcept {
  DWORD state = 0;
  return ::GetNamedPipeHandleStateW(handle, &state, nullptr, nullptr, nullptr, nullptr, 0) &&
         (state & PIPE_NOWAIT) != 0;
}

// A write that reports success having moved nothing, on a handle that does
// not say it would block that way, would get no further if tried again.
constexpr int NOTHING_WRITTEN = ERROR_WRITE_FAULT;

// Such a pipe has no event for room in it: the writer sleeps, longer while
// the reader takes nothing, up to MAX_PAUSE_MS.
constexpr DWORD MAX_PAUSE_MS = 16;

int write_console(HANDLE handle, std::string_view text) {
  const std::wstring wide = widen(text);
  std::wstring_view rest(wide);
  while (!rest.empty()) {
    std::size_t piece = std::min(rest.size(), MAX_CONSOLE_PIECE);
    if (piece < rest.size() && IS_HIGH_SURROGATE(rest[piece - 1])) --piece;
    DWORD written = 0;
    if (!::WriteConsoleW(handle, rest.data(), static_cast<DWORD>(piece), &written, nullptr)) return last_error();
    if (written == 0) return NOTHING_WRITTEN;
    rest.remove_prefix(written);
  }
  return 0;
}

}  // namespace

int FileHandle::close_reporting() noexcept {
  if (!is_open()) return 0;
  return ::CloseHandle(release()) ? 0 : last_error();
}

int write_every_byte(NativeHandle handle, std::string_view bytes) noexcept {
  DWORD pause_ms = 0;
  while (!bytes.empty()) {
    const auto piece = static_cast<DWORD>(std::min(bytes.size(), MAX_TRANSFER));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), piece, &written, nullptr)) return last_error();
    if (written > 0) {
      bytes.remove_prefix(written);
      pause_ms = 0;
      continue;
    }
    if (!pipe_without_wait(handle)) return NOTHING_WRITTEN;
    pause_ms = std::min(std::max<DWORD>(pause_ms * 2, 1), MAX_PAUSE_MS);
    ::Sleep(pause_ms);
  }
  return 0;
}

// ERROR_NO_DATA: the reader is closing its end.
bool reader_gone(int code) noexcept { return code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA; }

int write_text(NativeHandle handle, std::string_view text) {
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode)) return write_console(handle, text);
  return write_every_byte(handle, text);
}

std::size_t read_some(NativeHandle handle, std::span<char> buffer, std::string_view what) {
  const auto wanted = static_cast<DWORD>(std::min(buffer.size(), MAX_TRANSFER));
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(handle, buffer.data(), wanted, &got, nullptr)) {
      const int error = last_error();
      if (error == ERROR_BROKEN_PIPE) return 0;
      throw OsError(std::string(READ_CALL).append(what), error);
    }
    if (got > 0 || wanted == 0 || read_of_nothing_ends_input(handle)) return got;
  }
}

NativeHandle standard_handle(StandardStream stream) {
  const DWORD which = stream == StandardStream::Input    ? STD_INPUT_HANDLE
                      : stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                         : STD_ERROR_HANDLE;
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE) throw OsError("GetStdHandle", last_error());
  return handle == nullptr ? no_handle() : handle;
}

}  // namespace platform
