#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "platform/os_error.h"
#include "platform/wide_win32.h"
#include "tests/support/platform/handle_census.h"

namespace platform {

namespace {

// Handle values are multiples of four, handed out lowest first; a fresh
// process holds few. Each probe is a round trip to the server under Wine,
// so the range stays modest.
constexpr std::uintptr_t HIGHEST_HANDLE = 1u << 14;

}  // namespace

std::vector<std::string> handles_beyond_standard_streams() {
  const HANDLE standard[] = {::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                             ::GetStdHandle(STD_ERROR_HANDLE)};
  std::vector<std::string> found;
  for (std::uintptr_t value = 4; value < HIGHEST_HANDLE; value += 4) {
    const HANDLE handle = reinterpret_cast<HANDLE>(value);
    DWORD flags = 0;
    if (!::GetHandleInformation(handle, &flags) || (flags & HANDLE_FLAG_INHERIT) == 0) continue;
    if (handle == standard[0] || handle == standard[1] || handle == standard[2]) continue;
    char line[64];
    std::snprintf(line, sizeof line, "handle 0x%llx of file type %lu", static_cast<unsigned long long>(value),
                  ::GetFileType(handle));
    found.emplace_back(line);
  }
  return found;
}

std::vector<std::string> ignored_signals() { return {}; }

std::vector<std::string> blocked_signals() { return {}; }

CarelessFile::CarelessFile(const std::string& path) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  const HANDLE file = ::CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw OsError("CreateFileW(" + path + ")", static_cast<int>(::GetLastError()));
  native_ = reinterpret_cast<long long>(file);
}

CarelessFile::~CarelessFile() { ::CloseHandle(reinterpret_cast<HANDLE>(native_)); }

void crash_with_access_violation() {
  // Without this the system (or Wine) starts a debugger for the crash.
  ::SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG { return EXCEPTION_EXECUTE_HANDLER; });
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
  ::ExitProcess(1);
}

}  // namespace platform
