#include <windows.h>

#include "platform/page_memory.h"

namespace platform::pages {

namespace {

// Asked once: buffers ask for every piece they hand out, and each call is a
// trip into the system (a slow one under Wine).
const SYSTEM_INFO& system_info() noexcept {
  static const SYSTEM_INFO info = [] {
    SYSTEM_INFO asked;
    ::GetSystemInfo(&asked);
    return asked;
  }();
  return info;
}

}  // namespace

std::size_t granularity() noexcept { return system_info().dwAllocationGranularity; }

std::size_t page_size() noexcept { return system_info().dwPageSize; }

void* reserve(std::size_t bytes, Refusal& refusal) noexcept {
  void* start = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
  if (start == nullptr) refusal = {"VirtualAlloc(MEM_RESERVE)", static_cast<int>(::GetLastError())};
  return start;
}

bool commit(void* start, std::size_t bytes, Refusal& refusal) noexcept {
  if (::VirtualAlloc(start, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr) return true;
  refusal = {"VirtualAlloc(MEM_COMMIT)", static_cast<int>(::GetLastError())};
  return false;
}

void release(void* start, std::size_t) noexcept { ::VirtualFree(start, 0, MEM_RELEASE); }

}  // namespace platform::pages
