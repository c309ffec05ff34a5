#include <windows.h>

#include "platform/page_memory.h"

namespace platform::pages {

std::size_t granularity() noexcept {
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  return info.dwAllocationGranularity;
}

std::size_t page_size() noexcept {
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  return info.dwPageSize;
}

void* reserve(std::size_t bytes) noexcept { return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS); }

bool commit(void* start, std::size_t bytes) noexcept {
  return ::VirtualAlloc(start, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void release(void* start, std::size_t) noexcept { ::VirtualFree(start, 0, MEM_RELEASE); }

}  // namespace platform::pages
