// A growable, contiguous byte buffer for outputs of any size. A small output
// stays in one ordinary heap block. Past that, its memory comes straight
// from the system in whole pages, as huge pages where the system offers
// them, inside one large reservation of address space, so growing it moves
// no bytes (the small block's bytes move there once): filling it costs about
// one page fault per huge page, and its footprint is what was written, not
// what was reserved. The room it hands out there is already backed by
// memory, so that a read into it takes no page faults (on Linux a pipe read
// holds the pipe's lock while faulting, which stalls the writer on the other
// end).
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The system would not give a buffer more memory: an allocation failure
// whose text names the call that refused and the system's error.
class MemoryRefused : public std::bad_alloc {
 public:
  explicit MemoryRefused(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

class ByteBuffer {
 public:
  ByteBuffer() noexcept = default;
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer();

  // Writable room of `wanted` bytes after the bytes held, its pages present.
  // Throws MemoryRefused when the system has no more memory, std::bad_alloc
  // when the size cannot be represented.
  std::span<char> spare(std::size_t wanted);
  // Counts `written` bytes of the room as held.
  void commit(std::size_t written) noexcept { size_ += written; }
  // Room handed out before and not yet held; spare() up to this much needs
  // no memory.
  std::size_t room() const noexcept { return committed_ - size_; }

  const char* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  std::string_view view() const noexcept { return {data_, size_}; }
  operator std::string_view() const noexcept { return view(); }

 private:
  void grow(std::size_t committed);
  void release() noexcept;
  void touch(std::size_t end) noexcept;

  std::unique_ptr<char[]> small_;  // the heap block, while the bytes are there
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t committed_ = 0;  // usable bytes from data_
  std::size_t reserved_ = 0;   // address space from data_
  std::size_t touched_ = 0;    // bytes from data_ whose pages are present
};

}  // namespace platform
