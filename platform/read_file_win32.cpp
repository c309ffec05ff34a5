#include <windows.h>

#include "platform/handle_win32.h"
#include "platform/read_file.h"
#include "platform/wide_win32.h"

namespace platform {

std::optional<std::string> read_file(const std::string& path) {
  // No security attributes: the handle is not inheritable. A directory does
  // not open without backup semantics.
  const Handle file(::CreateFileW(widen(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return std::nullopt;
  // Devices and pipes could block the reader; only files on disk qualify.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

}  // namespace platform
