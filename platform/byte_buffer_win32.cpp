/*
 * Keeps the buffer's bytes in one VirtualAlloc region, reserved and committed together. When room
 * runs short, spare() picks a larger capacity and reserve() copies the bytes into a new region, so
 * earlier spans and pointers die with the old one.
 */
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/byte_buffer.h"

namespace platform {

namespace {

constexpr std::size_t kFirstCapacity = 64 * 1024;
// VirtualAlloc hands out whole allocation-granularity blocks.
constexpr std::size_t kGranularity = 64 * 1024;

}  // namespace

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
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
  // MEM_RELEASE requires a size of 0 and frees the whole region, so capacity_ plays no part.
  if (data_ != nullptr) ::VirtualFree(data_, 0, MEM_RELEASE);
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

std::span<char> ByteBuffer::spare(std::size_t wanted) {
  if (capacity_ - size_ < wanted) {
    if (wanted > SIZE_MAX / 2 - size_) throw std::bad_alloc();
    const std::size_t capacity = std::max({kFirstCapacity, capacity_ * 2, size_ + wanted});
    // Rounds up to whole blocks: 100000 becomes 131072.
    reserve((capacity + kGranularity - 1) / kGranularity * kGranularity);
  }
  return {data_ + size_, capacity_ - size_};
}

void ByteBuffer::reserve(std::size_t capacity) {
  void* grown = ::VirtualAlloc(nullptr, capacity, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  // Throwing before the old region is touched keeps the held bytes valid.
  if (grown == nullptr) throw std::bad_alloc();
  if (data_ != nullptr) {
    // Only the bytes held are copied; handed-out room not yet counted by commit() is lost.
    std::memcpy(grown, data_, size_);
    ::VirtualFree(data_, 0, MEM_RELEASE);
  }
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
}

}  // namespace platform
