/*
 * Splits the process's wide command line into arguments and converts each with narrow.
 */
#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "platform/arguments.h"
#include "platform/os_error.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {
struct LocalFreeDeleter {
  void operator()(wchar_t** list) const noexcept { ::LocalFree(list); }
};
}  // namespace

std::vector<std::string> process_arguments(int, char**) {
  int count = 0;
  // CommandLineToArgvW returns the pointers and their strings as one block, so a single LocalFree
  // releases everything, also when narrow throws.
  const std::unique_ptr<wchar_t*, LocalFreeDeleter> list(::CommandLineToArgvW(::GetCommandLineW(), &count));
  if (list == nullptr) throw OsError("CommandLineToArgvW", static_cast<int>(::GetLastError()));
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(narrow(list.get()[i]));
  return arguments;
}

}  // namespace platform
