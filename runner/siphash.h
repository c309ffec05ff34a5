// SipHash-1-3 with both keys 0 (one compression round per 8-byte block,
// three finalisation rounds), fed in pieces: the hash of the concatenated
// bytes. Fixes the shuffled order of a run on every platform.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ssap {

class SipHasher13 {
 public:
  void write(std::string_view bytes) noexcept;
  void write_u8(std::uint8_t value) noexcept;
  // As 8 bytes little-endian.
  void write_u64(std::uint64_t value) noexcept;
  std::uint64_t finish() const noexcept;

 private:
  void compress(std::uint64_t block) noexcept;

  std::array<std::uint64_t, 4> v_{0x736f6d6570736575ULL, 0x646f72616e646f6dULL, 0x6c7967656e657261ULL,
                                  0x7465646279746573ULL};
  std::uint64_t tail_ = 0;      // the bytes of a block not yet complete, little-endian
  std::size_t tail_length_ = 0;
  std::uint64_t length_ = 0;    // total bytes written
};

}  // namespace ssap
