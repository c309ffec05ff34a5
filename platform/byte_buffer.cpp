#include "platform/byte_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/os_error.h"
#include "platform/page_memory.h"

namespace platform {

namespace {

// Outputs up to this size never touch the page machinery: most hook runs
// print a few hundred bytes.
constexpr std::size_t SMALL_BLOCK = 64 * 1024;
constexpr std::size_t FIRST_COMMIT = 64 * 1024;
// Address space is plentiful on 64-bit systems: one reservation holds any
// ordinary output, so the bytes never move.
constexpr std::size_t RESERVATION = std::size_t{4} << 30;

[[noreturn]] void refused(const pages::Refusal& refusal) {
  throw MemoryRefused(OsError(refusal.call, refusal.code).what());
}

std::size_t round_up(std::size_t bytes) {
  const std::size_t unit = pages::granularity();
  return (bytes + unit - 1) / unit * unit;
}

}  // namespace

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : small_(std::move(other.small_)),
      data_(other.data_),
      size_(other.size_),
      committed_(other.committed_),
      reserved_(other.reserved_),
      touched_(other.touched_) {
  other.data_ = nullptr;
  other.size_ = other.committed_ = other.reserved_ = other.touched_ = 0;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    release();
    small_ = std::move(other.small_);
    data_ = other.data_;
    size_ = other.size_;
    committed_ = other.committed_;
    reserved_ = other.reserved_;
    touched_ = other.touched_;
    other.data_ = nullptr;
    other.size_ = other.committed_ = other.reserved_ = other.touched_ = 0;
  }
  return *this;
}

ByteBuffer::~ByteBuffer() { release(); }

void ByteBuffer::release() noexcept {
  if (small_) {
    small_.reset();
  } else if (data_ != nullptr) {
    pages::release(data_, reserved_);
  }
  data_ = nullptr;
  size_ = committed_ = reserved_ = touched_ = 0;
}

// The system zero-fills a fresh page on its first use: one store per page
// has that done here rather than inside the caller's read.
void ByteBuffer::touch(std::size_t end) noexcept {
  const std::size_t unit = pages::page_size();
  volatile char* const start = data_;
  for (; touched_ < end; touched_ += unit) start[touched_] = 0;
}

std::span<char> ByteBuffer::spare(std::size_t wanted) {
  if (committed_ - size_ < wanted) {
    if (wanted > SIZE_MAX / 4 - size_) throw std::bad_alloc();
    if (data_ == nullptr && wanted <= SMALL_BLOCK) {
      small_ = std::make_unique_for_overwrite<char[]>(SMALL_BLOCK);
      data_ = small_.get();
      committed_ = SMALL_BLOCK;
      return {data_, wanted};
    }
    grow(round_up(std::max({FIRST_COMMIT, committed_ * 2, size_ + wanted})));
  }
  if (!small_) touch(size_ + wanted);
  return {data_ + size_, wanted};
}

void ByteBuffer::grow(std::size_t committed) {
  pages::Refusal refusal;
  if (committed <= reserved_) {
    if (!pages::commit(data_ + committed_, committed - committed_, refusal)) refused(refusal);
    committed_ = committed;
    return;
  }
  // Past the reservation (or at the start): a new one, and the bytes held
  // so far move there once.
  std::size_t reserved = round_up(std::max({RESERVATION, reserved_ * 2, committed}));
  void* start = pages::reserve(reserved, refusal);
  if (start == nullptr) {
    // A limit on address space: reserve no more than is needed now.
    reserved = committed;
    start = pages::reserve(reserved, refusal);
  }
  if (start == nullptr) refused(refusal);
  if (!pages::commit(start, committed, refusal)) {
    pages::release(start, reserved);
    refused(refusal);
  }
  if (size_ > 0) std::memcpy(start, data_, size_);
  const std::size_t size = size_;
  release();
  data_ = static_cast<char*>(start);
  size_ = size;
  committed_ = committed;
  reserved_ = reserved;
  touched_ = round_up(size);
}

}  // namespace platform
