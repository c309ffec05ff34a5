#include <windows.h>

#include <cstdint>

#include "platform/thread.h"
#include "platform/thread_native.h"

namespace platform::native_thread {

namespace {

HANDLE handle_of(Id id) noexcept { return reinterpret_cast<HANDLE>(id); }

DWORD WINAPI thread_main(void* start_argument) {
  run(start_argument);
  return 0;
}

// The errors with which CreateThread says that memory or address space for
// one more thread is lacking.
bool is_resource_shortage(DWORD error) {
  return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY || error == ERROR_COMMITMENT_LIMIT ||
         error == ERROR_MAX_THRDS_REACHED;
}

}  // namespace

Id start(std::size_t stack_size, void* start_argument) {
  // The system rounds a reservation up to whole allocation units; a request
  // that would wrap past the largest size can never be had, and is refused
  // here for lack of memory rather than wrapped to a tiny stack.
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  if (stack_size > SIZE_MAX - info.dwAllocationGranularity) {
    throw ThreadRefused("CreateThread", ERROR_NOT_ENOUGH_MEMORY);
  }
  const HANDLE thread =
      ::CreateThread(nullptr, stack_size, thread_main, start_argument, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) {
    const DWORD error = ::GetLastError();
    if (is_resource_shortage(error)) throw ThreadRefused("CreateThread", static_cast<int>(error));
    throw OsError("CreateThread", static_cast<int>(error));
  }
  return reinterpret_cast<Id>(thread);
}

void let_go(Id thread) noexcept { ::CloseHandle(handle_of(thread)); }

void join(Id thread) noexcept {
  ::WaitForSingleObject(handle_of(thread), INFINITE);
  ::CloseHandle(handle_of(thread));
}

}  // namespace platform::native_thread
