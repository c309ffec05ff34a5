#include <windows.h>

#include "platform/environment.h"
#include "platform/os_error.h"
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

}  // namespace platform
