/*
 * Grows the chain from the bottom up: a round makes a directory under the "~" name, moves the
 * chain so far into it, then gives it the chain's own name.
 */
#include <windows.h>

#include "platform/os_error.h"
#include "platform/wide_win32.h"
#include "tests/support/platform/nested_dirs.h"

namespace platform {

std::size_t deep_nesting() { return 2500; }

void make_nested_dirs(const std::string& base, const std::string& name, std::size_t levels) {
  const std::wstring chain = widen(base) + L"\\" + widen(name);
  const std::wstring next = widen(base) + L"\\~" + widen(name);
  const std::wstring below_next = next + L"\\" + widen(name);
  const auto fail = [](const std::wstring& path, const char* call) {
    throw OsError(std::string(call) + " " + narrow(path), static_cast<int>(::GetLastError()));
  };
  for (std::size_t level = 0; level < levels; ++level) {
    if (!::CreateDirectoryW(next.c_str(), nullptr)) fail(next, "CreateDirectoryW");
    // The first round has no chain to move yet. With two levels, round 0 leaves base\name and
    // round 1 base\name\name.
    if (level > 0 && !::MoveFileExW(chain.c_str(), below_next.c_str(), 0)) fail(chain, "MoveFileExW");
    if (!::MoveFileExW(next.c_str(), chain.c_str(), 0)) fail(next, "MoveFileExW");
  }
}

}  // namespace platform
