#include <windows.h>

#include "platform/os_error.h"
#include "platform/path.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

int last_error() { return static_cast<int>(::GetLastError()); }

// The detour through a plain function pointer type is the sanctioned way to
// convert what GetProcAddress returns.
using GetTempPath2Function = DWORD(WINAPI*)(DWORD, LPWSTR);

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string temp_dir() {
  // Newer systems only; the older call is the fallback.
  static const auto get_temp_path2 = reinterpret_cast<GetTempPath2Function>(
      reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetTempPath2W")));
  std::wstring buffer(MAX_PATH + 1, L'\0');
  for (;;) {
    const auto capacity = static_cast<DWORD>(buffer.size());
    const DWORD length = get_temp_path2 != nullptr ? get_temp_path2(capacity, buffer.data())
                                                   : ::GetTempPathW(capacity, buffer.data());
    if (length == 0) throw OsError(get_temp_path2 != nullptr ? "GetTempPath2W" : "GetTempPathW", last_error());
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(length);
  }
  // The system ends the path with a separator; a drive root keeps its own
  // ("C:\" without it would mean the drive's current directory).
  if (buffer.size() > 1 && is_separator(buffer.back()) && !(buffer.size() == 3 && buffer[1] == L':')) {
    buffer.pop_back();
  }
  return narrow(buffer);
}

std::string current_dir() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) throw OsError("GetCurrentDirectoryW", last_error());
    if (length < buffer.size()) {
      buffer.resize(length);
      return narrow(buffer);
    }
    buffer.resize(length);
  }
}

bool is_absolute_path(std::string_view path) {
  // "C:\..." (also with '/'), and UNC or device paths "\\server\share", "\\?\...".
  const bool drive = path.size() >= 3 && path[1] == ':' && is_separator(path[2]) &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  const bool unc = path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
  return drive || unc;
}

std::string join_path(std::string_view base, std::string_view name) {
  std::string joined(base);
  if (!joined.empty() && !is_separator(joined.back())) joined += '\\';
  joined += name;
  return joined;
}

std::optional<std::string> executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) throw OsError("GetModuleFileNameW", last_error());
    // A full buffer means the path was cut short.
    if (length < buffer.size()) {
      buffer.resize(length);
      // A path that cannot be written as text would name another file.
      return narrow_strict(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string_view executable_suffix() noexcept { return ".exe"; }

}  // namespace platform
