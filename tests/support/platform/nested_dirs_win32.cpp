#include <windows.h>

#include "platform/os_error.h"
#include "platform/wide_win32.h"
#include "tests/support/platform/nested_dirs.h"

namespace platform {

std::size_t deep_nesting() { return 1500; }

void make_nested_dirs(const std::string& base, const std::string& name, std::size_t levels) {
  std::wstring path = L"\\\\?\\" + widen(base);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  const std::wstring step = L"\\" + widen(name);
  for (std::size_t level = 0; level < levels; ++level) {
    path += step;
    if (!::CreateDirectoryW(path.c_str(), nullptr)) {
      throw OsError("CreateDirectoryW " + narrow(path), static_cast<int>(::GetLastError()));
    }
  }
}

}  // namespace platform
