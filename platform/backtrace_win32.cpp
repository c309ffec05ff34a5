/*
 * Captures up to 62 return addresses of the calling thread and turns each into text through
 * describe_frame.
 */
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "platform/backtrace.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

// "module.exe+0x1a2b": the module's file name and the offset into it, which a
// symbol tool turns into a function and line.
std::string describe_frame(void* address) {
  HMODULE module = nullptr;
  // The first flag makes the call take `address` as a place inside the module, not as a name; the
  // second leaves the reference count alone, so nothing has to be released.
  const auto flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  char offset[40];
  // An address outside every loaded module is given as a plain number.
  if (!::GetModuleHandleExW(flags, static_cast<LPCWSTR>(address), &module) || module == nullptr) {
    std::snprintf(offset, sizeof offset, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    return offset;
  }
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
  std::wstring_view name(path, length);
  if (const auto slash = name.find_last_of(L"\\/"); slash != std::wstring_view::npos) name.remove_prefix(slash + 1);
  // The handle is the module's load address, so a module at 0x10000 and an address of 0x11a2b give
  // "+0x1a2b", wherever the module was loaded.
  std::snprintf(offset, sizeof offset, "+0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address) -
                                                reinterpret_cast<std::uintptr_t>(module)));
  return narrow(name) + offset;
}

}  // namespace

std::vector<std::string> stack_trace(std::size_t skip) {
  void* frames[62];
  const USHORT depth = ::CaptureStackBackTrace(static_cast<DWORD>(skip + 1), 62, frames, nullptr);
  std::vector<std::string> lines;
  for (USHORT i = 0; i < depth; ++i) lines.push_back(describe_frame(frames[i]));
  return lines;
}

}  // namespace platform
