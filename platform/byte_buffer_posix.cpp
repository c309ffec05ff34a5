/*
 * Keeps the buffer's bytes in one private anonymous mapping whose length is the capacity. When the
 * free room is too small, spare() has reserve() map or enlarge that region; the caller fills the
 * span and then counts the bytes with commit(). Growth can move the mapping, so spans and pointers
 * taken earlier must not be used after it.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/byte_buffer.h"

namespace platform {

namespace {

constexpr std::size_t kFirstCapacity = 64 * 1024;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// Rounds up to whole pages: with 4096-byte pages, 70000 becomes 18 pages, 73728 bytes.
std::size_t page_multiple(std::size_t bytes) {
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

// Huge pages cut the page faults of a large buffer by a factor of 512; the
// hint is advice only, and a system without it serves small pages.
void prefer_huge_pages(void* start, std::size_t length) {
#if defined(MADV_HUGEPAGE)
  if (length >= kHugePage) ::madvise(start, length, MADV_HUGEPAGE);
#else
  (void)start;
  (void)length;
#endif
}

}  // namespace

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
  // The source must forget the mapping, or both destructors would unmap the same region.
  other.data_ = nullptr;
  other.size_ = 0;
  other.capacity_ = 0;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
  }
  return *this;
}

ByteBuffer::~ByteBuffer() { release(); }

void ByteBuffer::release() noexcept {
  if (data_ != nullptr) ::munmap(data_, capacity_);
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

std::span<char> ByteBuffer::spare(std::size_t wanted) {
  if (capacity_ - size_ < wanted) {
    // Comparing by subtraction keeps size_ + wanted from wrapping before it is checked.
    if (wanted > SIZE_MAX / 2 - size_) throw std::bad_alloc();
    // Doubling keeps regrowth rare, while a larger request wins: a full 64 KiB buffer asked for
    // 300 KiB grows to 364 KiB, not 128.
    reserve(page_multiple(std::max({kFirstCapacity, capacity_ * 2, size_ + wanted})));
  }
  return {data_ + size_, capacity_ - size_};
}

void ByteBuffer::reserve(std::size_t capacity) {
  void* grown = MAP_FAILED;
  if (data_ == nullptr) {
    grown = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  } else {
#if defined(__linux__)
    // The pages move to the larger mapping as they are: no byte is copied.
    grown = ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
#else
    grown = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (grown != MAP_FAILED) {
      std::memcpy(grown, data_, size_);
      ::munmap(data_, capacity_);
    }
#endif
  }
  // The members still describe the old mapping here, so a failed growth leaves the held bytes
  // intact.
  if (grown == MAP_FAILED) throw std::bad_alloc();
  prefer_huge_pages(grown, capacity);
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
}

}  // namespace platform
