#include "platform/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

bool is_valid_utf8(std::string_view bytes) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // Skip ASCII eight bytes at a time: most text is ASCII.
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    unsigned char lo = 0x80, hi = 0xBF;
    std::size_t extra = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead == 0xE0) {
      extra = 2, lo = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
      extra = 2;
    } else if (lead == 0xED) {
      extra = 2, hi = 0x9F;
    } else if (lead == 0xF0) {
      extra = 3, lo = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      extra = 3;
    } else if (lead == 0xF4) {
      extra = 3, hi = 0x8F;
    } else {
      return false;
    }
    if (n - i - 1 < extra) return false;
    if (p[i + 1] < lo || p[i + 1] > hi) return false;
    for (std::size_t k = 2; k <= extra; ++k) {
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    }
    i += extra + 1;
  }
  return true;
}

namespace {

// Length of the character that starts at `p`, or, when it is ill-formed, of
// its maximal subpart (the lead and the continuation bytes that could still
// have completed it), with `well_formed` telling which.
struct Sequence {
  std::size_t length;
  bool well_formed;
};

Sequence measure_sequence(const unsigned char* p, std::size_t available) noexcept {
  const unsigned char lead = p[0];
  if (lead < 0x80) return {1, true};
  std::size_t length = 0;
  // Range of the byte after the lead: it excludes overlongs, surrogates and
  // everything above U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return {1, false};
  }
  if (available < 2 || p[1] < lo || p[1] > hi) return {1, false};
  for (std::size_t k = 2; k < length; ++k) {
    if (k >= available || p[k] < 0x80 || p[k] > 0xBF) return {k, false};
  }
  return {length, true};
}

}  // namespace

std::string decode_utf8_lossy(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::string text;
  text.reserve(n + 2);
  std::size_t i = 0;
  while (i < n) {
    const Sequence sequence = measure_sequence(p + i, n - i);
    if (sequence.well_formed) {
      text.append(bytes, i, sequence.length);
    } else {
      text += "\xEF\xBF\xBD";
    }
    i += sequence.length;
  }
  return text;
}

}  // namespace platform
