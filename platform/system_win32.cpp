#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <climits>

#include "platform/system.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

// The detour through a plain function pointer type is the sanctioned way to
// convert what GetProcAddress returns.
using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);

}  // namespace

std::uint32_t process_id() { return ::GetCurrentProcessId(); }

std::uint64_t thread_id() { return ::GetCurrentThreadId(); }

void set_os_thread_name(std::string_view name) {
  // Newer systems only; without it the name stays unset.
  static const auto set_description = reinterpret_cast<SetThreadDescriptionFunction>(
      reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (set_description != nullptr) set_description(::GetCurrentThread(), widen(name).c_str());
}

std::size_t logical_processor_count() {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors;
}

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
