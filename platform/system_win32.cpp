#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <climits>

#include "platform/os_error.h"
#include "platform/system.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

int last_error() { return static_cast<int>(::GetLastError()); }

// A name with an embedded NUL would silently name a shorter variable.
bool valid_env_name(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }

// The wide value of `name`, or nothing when it is not set. An empty value
// and an unset variable both make GetEnvironmentVariableW return 0; only
// the error code tells them apart.
std::optional<std::wstring> env_get_wide(std::string_view name) {
  if (!valid_env_name(name)) return std::nullopt;
  const std::wstring wide_name = widen(name);
  std::wstring value(64, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::wstring();
    }
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);  // `length` counts the terminating NUL here
  }
}

// Functions that not every supported Windows version exports, so they are
// looked up at run time. The detour through a plain function pointer type is
// the sanctioned way to convert what GetProcAddress returns.
template <class Function>
Function kernel32_function(const char* name) {
  const HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel32 == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(kernel32, name)));
}

using GetTempPath2Function = DWORD(WINAPI*)(DWORD, LPWSTR);
using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::optional<std::string> env_get(std::string_view name) {
  const std::optional<std::wstring> value = env_get_wide(name);
  if (!value) return std::nullopt;
  return narrow_strict(*value);
}

std::optional<std::string> env_get_raw(std::string_view name) {
  const std::optional<std::wstring> value = env_get_wide(name);
  if (!value) return std::nullopt;
  return narrow_exact(*value);
}

void env_set(std::string_view name, std::string_view value) {
  const std::string context = "SetEnvironmentVariableW(" + std::string(name) + ")";
  if (!valid_env_name(name) || value.find('\0') != std::string_view::npos) {
    throw OsError(context, ERROR_INVALID_PARAMETER);
  }
  if (!::SetEnvironmentVariableW(widen(name).c_str(), widen_exact(value).c_str())) {
    throw OsError(context, last_error());
  }
}

void env_remove(std::string_view name) {
  const std::string context = "SetEnvironmentVariableW(" + std::string(name) + ", NULL)";
  if (!valid_env_name(name)) throw OsError(context, ERROR_INVALID_PARAMETER);
  // Removing a variable that is not there is not a failure, as on POSIX.
  if (!::SetEnvironmentVariableW(widen(name).c_str(), nullptr) && ::GetLastError() != ERROR_ENVVAR_NOT_FOUND) {
    throw OsError(context, last_error());
  }
}

std::vector<std::string> env_names() {
  std::vector<std::string> names;
  wchar_t* block = ::GetEnvironmentStringsW();
  if (block == nullptr) return names;
  for (const wchar_t* entry = block; *entry != L'\0';) {
    const std::wstring_view text(entry);
    entry += text.size() + 1;
    // Entries that start with '=' are the per-drive current directories the
    // command shell keeps; they are not variables anyone set.
    const std::wstring_view::size_type equals = text.find(L'=', 1);
    if (text.front() == L'=' || equals == std::wstring_view::npos) continue;
    if (std::optional<std::string> name = narrow_strict(text.substr(0, equals))) names.push_back(std::move(*name));
  }
  ::FreeEnvironmentStringsW(block);
  return names;
}

bool env_names_equal(std::string_view a, std::string_view b) {
  const std::wstring wide_a = widen(a);
  const std::wstring wide_b = widen(b);
  return ::CompareStringOrdinal(wide_a.data(), static_cast<int>(wide_a.size()), wide_b.data(),
                                static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

std::uint32_t process_id() { return ::GetCurrentProcessId(); }

std::uint64_t thread_id() { return ::GetCurrentThreadId(); }

void set_os_thread_name(std::string_view name) {
  static const auto set_description = kernel32_function<SetThreadDescriptionFunction>("SetThreadDescription");
  if (set_description != nullptr) set_description(::GetCurrentThread(), widen(name).c_str());
}

std::size_t logical_processor_count() {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors;
}

std::string temp_dir() {
  static const auto get_temp_path2 = kernel32_function<GetTempPath2Function>("GetTempPath2W");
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

bool os_random_bytes(std::span<std::byte> out) noexcept {
  std::size_t done = 0;
  while (done < out.size()) {
    const auto chunk = static_cast<ULONG>(std::min<std::size_t>(out.size() - done, ULONG_MAX));
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(out.data() + done), chunk,
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
      return false;
    }
    done += chunk;
  }
  return true;
}

}  // namespace platform
