/*
 * Answers the console questions by asking Windows about the current standard output handle, which
 * is fetched anew on each call and never closed here. Terminal detection branches on the handle's
 * type, and for pipes it hands the pipe's name to is_msys_pty_pipe_name().
 */
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"

namespace platform {

namespace {

HANDLE stdout_handle() noexcept { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

bool is_msys_pty(HANDLE handle) noexcept {
  // FILE_NAME_INFO: the name's length in bytes, then the name (not NUL
  // terminated). Pipe names are short; this buffer holds any of them.
  std::vector<std::byte> buffer(sizeof(FILE_NAME_INFO) + MAX_PATH * sizeof(wchar_t));
  if (!::GetFileInformationByHandleEx(handle, FileNameInfo, buffer.data(), static_cast<DWORD>(buffer.size()))) {
    return false;
  }
  DWORD name_bytes = 0;
  // Copying the length out avoids reading a FILE_NAME_INFO through a plain byte buffer.
  std::memcpy(&name_bytes, buffer.data(), sizeof name_bytes);
  const std::size_t offset = offsetof(FILE_NAME_INFO, FileName);
  // Clamps to the bytes the buffer can hold, then turns bytes into UTF-16 units: a 74-byte name
  // has 37.
  const std::size_t length = std::min<std::size_t>(name_bytes, buffer.size() - offset) / sizeof(wchar_t);
  std::u16string name(length, u'\0');
  std::memcpy(name.data(), buffer.data() + offset, length * sizeof(char16_t));
  return is_msys_pty_pipe_name(name);
}

}  // namespace

bool stdout_is_terminal() noexcept {
  const HANDLE handle = stdout_handle();
  // GetStdHandle gives null when the process has no such stream and INVALID_HANDLE_VALUE on
  // failure.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  switch (::GetFileType(handle)) {
    case FILE_TYPE_CHAR: {
      DWORD mode = 0;
      // Character devices include NUL, which has no console mode, so only a real console passes.
      return ::GetConsoleMode(handle, &mode) != 0;
    }
    case FILE_TYPE_PIPE:
      return is_msys_pty(handle);
    default:
      return false;
  }
}

bool console_uses_text_attributes() noexcept { return true; }

std::optional<std::uint16_t> stdout_text_attribute() noexcept {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // Fails when output is redirected, since only a console screen buffer has attributes.
  if (!::GetConsoleScreenBufferInfo(stdout_handle(), &info)) return std::nullopt;
  return static_cast<std::uint16_t>(info.wAttributes);
}

void set_stdout_text_attribute(std::uint16_t attribute) noexcept {
  ::SetConsoleTextAttribute(stdout_handle(), attribute);
}

}  // namespace platform
