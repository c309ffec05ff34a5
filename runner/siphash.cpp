/*
 * Hashes bytes as they arrive, packing them into 8-byte blocks that are mixed into four state
 * words. The multi-byte writes go through write_u8, so how the input is split does not affect the
 * result.
 */
#include "runner/siphash.h"

#include <bit>

namespace ssap {

namespace {

void sip_round(std::array<std::uint64_t, 4>& v) noexcept {
  v[0] += v[1];
  v[1] = std::rotl(v[1], 13);
  v[1] ^= v[0];
  v[0] = std::rotl(v[0], 32);
  v[2] += v[3];
  v[3] = std::rotl(v[3], 16);
  v[3] ^= v[2];
  v[0] += v[3];
  v[3] = std::rotl(v[3], 21);
  v[3] ^= v[0];
  v[2] += v[1];
  v[1] = std::rotl(v[1], 17);
  v[1] ^= v[2];
  v[2] = std::rotl(v[2], 32);
}

}  // namespace

void SipHasher13::compress(std::uint64_t block) noexcept {
  v_[3] ^= block;
  sip_round(v_);
  v_[0] ^= block;
}

void SipHasher13::write_u8(std::uint8_t value) noexcept {
  tail_ |= static_cast<std::uint64_t>(value) << (8 * tail_length_);
  ++length_;
  if (++tail_length_ == 8) {
    compress(tail_);
    tail_ = 0;
    tail_length_ = 0;
  }
}

void SipHasher13::write(std::string_view bytes) noexcept {
  for (const char byte : bytes) write_u8(static_cast<std::uint8_t>(byte));
}

void SipHasher13::write_u64(std::uint64_t value) noexcept {
  for (int shift = 0; shift < 64; shift += 8) write_u8(static_cast<std::uint8_t>(value >> shift));
}

// Works on a copy of the state, so writing may continue afterwards.
std::uint64_t SipHasher13::finish() const noexcept {
  std::array<std::uint64_t, 4> v = v_;
  // The tail holds at most 7 bytes, leaving the top byte for the length modulo 256: 300 bytes
  // written puts 44 there.
  const std::uint64_t last = tail_ | (length_ << 56);
  v[3] ^= last;
  sip_round(v);
  v[0] ^= last;
  v[2] ^= 0xff;
  for (int i = 0; i < 3; ++i) sip_round(v);
  return v[0] ^ v[1] ^ v[2] ^ v[3];
}

}  // namespace ssap
