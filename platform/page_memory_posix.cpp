/*
 * Reserves address space as an inaccessible mapping, opens parts of it for use by changing their
 * protection, and unmaps it at the end.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/page_memory.h"

namespace platform::pages {

namespace {

constexpr std::size_t HUGE_PAGE = 2 * 1024 * 1024;

}  // namespace

std::size_t granularity() noexcept {
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

std::size_t page_size() noexcept { return granularity(); }

void* reserve(std::size_t bytes, Refusal& refusal) noexcept {
  // Touching the range before commit faults; MAP_NORESERVE asks that no swap space be set aside
  // for it.
  void* start = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (start != MAP_FAILED) return start;
  refusal = {"mmap", errno};
  return nullptr;
}

bool commit(void* start, std::size_t bytes, Refusal& refusal) noexcept {
  // The start must lie on a page boundary, or mprotect refuses with EINVAL.
  if (::mprotect(start, bytes, PROT_READ | PROT_WRITE) != 0) {
    refusal = {"mprotect", errno};
    return false;
  }
#if defined(MADV_HUGEPAGE)
  // One page fault per 2 MiB instead of per 4 KiB; advice only.
  if (bytes >= HUGE_PAGE) ::madvise(start, bytes, MADV_HUGEPAGE);
#endif
  return true;
}

void release(void* start, std::size_t bytes) noexcept { ::munmap(start, bytes); }

}  // namespace platform::pages
