/*
 * Looks up the system's text for an error code, trims the line break from its end and builds the
 * exception's message around it.
 */
#include <windows.h>

#include <memory>
#include <string>

#include "platform/os_error.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

struct LocalFreeDeleter {
  void operator()(wchar_t* text) const noexcept { ::LocalFree(text); }
};

}  // namespace

std::string error_text(int code) {
  wchar_t* raw = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&raw), 0, nullptr);
  // Takes over the buffer that the system allocated before the early return below, so that path
  // frees it too.
  std::unique_ptr<wchar_t, LocalFreeDeleter> owned(raw);
  if (length == 0 || raw == nullptr) return "unknown error " + std::to_string(code);
  // System messages end with a line break that would split our one-line errors.
  std::wstring_view text(raw, length);
  // Only the end is trimmed: "Access is denied.", carriage return, line feed comes out as "Access
  // is denied."
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  return narrow(text);
}

OsError::OsError(const std::string& context, int code)
    : std::runtime_error(context + ": " + error_text(code) + " (os error " + std::to_string(code) + ")"),
      code_(code) {}

bool OsError::already_exists() const noexcept {
  return code_ == ERROR_ALREADY_EXISTS || code_ == ERROR_FILE_EXISTS;
}

}  // namespace platform
