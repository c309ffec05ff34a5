#include "platform/utf8.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// ---- one character at a time ----------------------------------------------

// The bytes from a non-ASCII byte on: a whole character, or else the maximal
// subpart of an ill-formed sequence (the lead and the continuation bytes that
// could still have completed it), which is at least the one byte.
struct Sequence {
  std::size_t length;
  bool well_formed;
};

Sequence measure_sequence(const unsigned char* p, std::size_t available) noexcept {
  const unsigned char lead = p[0];
  std::size_t length = 0;
  // Range of the byte after the lead; it excludes overlongs, surrogates and
  // everything above U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  if (available < 2 || p[1] < low || p[1] > high) return {1, false};
  for (std::size_t k = 2; k < length; ++k) {
    if (k >= available || (p[k] & 0xC0) != 0x80) return {k, false};
  }
  return {length, true};
}

// ---- sixteen bytes at a time -----------------------------------------------
// Whether a byte is well placed depends only on itself and the three bytes
// before it, so a block is checked in one pass, without branches, from four
// overlapping loads. Bytes are compared as signed values: continuation bytes
// 80..BF are -128..-65, leads C0..FF are -64..-1, ASCII is 0..127.

using Block = signed char __attribute__((vector_size(16)));
constexpr std::size_t BLOCK = sizeof(Block);

Block load(const unsigned char* p) noexcept {
  Block block;
  std::memcpy(&block, p, BLOCK);
  return block;
}

bool any_set(Block block) noexcept {
  std::uint64_t halves[2];
  std::memcpy(halves, &block, BLOCK);
  return (halves[0] | halves[1]) != 0;
}

// Lanes set where the byte at `p[k]` (k < 16) breaks the rules, given the
// bytes before it; p[-3..-1] must be readable and end whole characters.
[[gnu::always_inline]] inline Block block_errors(const unsigned char* p) noexcept {
  const Block current = load(p);
  const Block back1 = load(p - 1);
  const Block back2 = load(p - 2);
  const Block back3 = load(p - 3);
  constexpr signed char TOP = -128;
  // Unsigned comparisons by flipping the top bit: x >= C0 becomes (x ^ 80) > 3F.
  const Block needs_continuation =
      ((back1 ^ TOP) > 0x3F) | ((back2 ^ TOP) > 0x5F) | ((back3 ^ TOP) > 0x6F);
  const Block is_continuation = current < -64;
  Block errors = needs_continuation ^ is_continuation;
  // Bytes that never occur: C0, C1 (overlong leads) and F5..FF.
  errors |= ((current & -2) == -64) | ((current ^ TOP) > 0x74);
  // The second byte's narrower ranges: no overlongs after E0 and F0, no
  // surrogates after ED, nothing above U+10FFFF after F4.
  constexpr signed char E0 = -32, ED = -19, F0 = -16, F4 = -12;
  errors |= (back1 == E0) & (current < -96);   // below A0
  errors |= (back1 == ED) & (current > -97);   // above 9F
  errors |= (back1 == F0) & (current < -112);  // below 90
  errors |= (back1 == F4) & (current > -113);  // above 8F
  return errors;
}

bool is_ascii(const unsigned char* p, std::size_t length) noexcept {
  Block bits{};
  for (std::size_t k = 0; k < length; k += BLOCK) bits |= load(p + k);
  return !any_set(bits < 0);
}

// From `i`, a character boundary with at least three checked bytes before it,
// skips well-formed blocks. Returns a character boundary up to which the text
// is well formed; the next ill-formed sequence, if any, starts within the 36
// bytes after it.
std::size_t skip_well_formed_blocks(const unsigned char* p, std::size_t i, std::size_t n) noexcept {
  constexpr std::size_t ASCII_STRETCH = 8 * BLOCK;
  const std::size_t start = i;
  while (n - i >= 2 * BLOCK) {
    // ASCII needs no further check once nothing before it waits for a
    // continuation byte; captured output is mostly ASCII.
    if (is_ascii(p + i, BLOCK) && p[i - 1] < 0xC0 && p[i - 2] < 0xE0 && p[i - 3] < 0xF0) {
      i += BLOCK;
      while (n - i >= ASCII_STRETCH && is_ascii(p + i, ASCII_STRETCH)) i += ASCII_STRETCH;
      continue;
    }
    // Two blocks per test: half the branches.
    if (any_set(block_errors(p + i) | block_errors(p + i + BLOCK))) break;
    i += 2 * BLOCK;
  }
  if (i == start) return i;
  // The last checked block may end inside a character: back up to its lead.
  std::size_t lead = i - 1;
  while (lead > start && (p[lead] & 0xC0) == 0x80) --lead;
  return lead;
}

// ---- runs of well-formed text -------------------------------------------

// A well-formed stretch from the start of the input, and the length of the
// ill-formed subpart that ends it (0 when the stretch reaches the end).
struct Run {
  std::size_t well_formed;
  std::size_t ill_formed;
};

Run scan_run(const unsigned char* p, std::size_t n) noexcept {
  // Character by character over a short stretch, then block by block while
  // the text stays well formed. The first stretch gives the blocks bytes to
  // look back on; the later ones pin down the error that a block found.
  constexpr std::size_t FIRST_STRETCH = 3;
  constexpr std::size_t STEP_STRETCH = 3 * BLOCK;
  std::size_t i = 0;
  std::size_t stretch = FIRST_STRETCH;
  for (;;) {
    const std::size_t stop = std::min(n, i + stretch);
    while (i < stop) {
      if (p[i] < 0x80) {
        ++i;
        continue;
      }
      const Sequence sequence = measure_sequence(p + i, n - i);
      if (!sequence.well_formed) return {i, sequence.length};
      i += sequence.length;
    }
    if (i == n) return {n, 0};
    i = skip_well_formed_blocks(p, i, n);
    stretch = STEP_STRETCH;
  }
}

// ---- decoding ill-formed text ---------------------------------------------

// Input bytes decoded into one piece of room: each byte becomes at most
// three, so a piece of room is at most three times this (and a sequence that
// crosses the end of the stretch).
constexpr std::size_t DECODE_STRETCH = 64 * 1024;
constexpr std::size_t MAX_GROWTH = REPLACEMENT_CHARACTER.size();
constexpr std::size_t WORD = sizeof(std::uint64_t);
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080u;

// The number of bytes before the first one at or above 0x80 in a word that
// holds one.
std::size_t ascii_prefix(std::uint64_t high_bits) noexcept {
  const int zeros = std::endian::native == std::endian::little ? std::countr_zero(high_bits)
                                                               : std::countl_zero(high_bits);
  return static_cast<std::size_t>(zeros) / 8;
}

char* put_replacement(char* out) noexcept {
  std::memcpy(out, REPLACEMENT_CHARACTER.data(), REPLACEMENT_CHARACTER.size());
  return out + REPLACEMENT_CHARACTER.size();
}

// Decodes from p[i], a character boundary, until i reaches `stop` (the last
// sequence may end past it, never past n), into `out`, which has room for
// MAX_GROWTH * (stop - i + 3) bytes. Returns the end of what it wrote.
char* decode_stretch(const unsigned char* p, std::size_t& position, std::size_t stop, std::size_t n,
                     char* out) noexcept {
  std::size_t i = position;
  while (i < stop) {
    // ASCII eight bytes at a time: the word is stored whole, and the output
    // advances past its ASCII bytes only (the room holds the word).
    while (stop - i >= WORD) {
      std::uint64_t word;
      std::memcpy(&word, p + i, WORD);
      std::memcpy(out, &word, WORD);
      const std::uint64_t high = word & HIGH_BITS;
      if (high != 0) {
        const std::size_t ascii = ascii_prefix(high);
        i += ascii;
        out += ascii;
        break;
      }
      i += WORD;
      out += WORD;
    }
    // Then byte by byte up to the next ASCII byte.
    while (i < stop) {
      if (p[i] < 0x80) {
        *out++ = static_cast<char>(p[i++]);
        if (stop - i >= WORD) break;
        continue;
      }
      // A byte that can start no character is a subpart of its own: binary
      // output is mostly such bytes.
      if (p[i] < 0xC2 || p[i] > 0xF4) {
        out = put_replacement(out);
        ++i;
        continue;
      }
      const Sequence sequence = measure_sequence(p + i, n - i);
      if (sequence.well_formed) {
        for (std::size_t k = 0; k < sequence.length; ++k) *out++ = static_cast<char>(p[i + k]);
      } else {
        out = put_replacement(out);
      }
      i += sequence.length;
    }
  }
  position = i;
  return out;
}

// Decoded text kept in a string.
class StringSink final : public DecodedSink {
 public:
  explicit StringSink(std::string& text) : text_(text) {}
  std::span<char> room(std::size_t wanted) override {
    text_.resize(kept_ + wanted);
    return {text_.data() + kept_, wanted};
  }
  void keep(std::size_t written) noexcept override {
    kept_ += written;
    text_.resize(kept_);
  }

 private:
  std::string& text_;
  std::size_t kept_ = 0;
};

}  // namespace

bool is_valid_utf8(std::string_view bytes) noexcept {
  const Run run = scan_run(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return run.ill_formed == 0;
}

std::size_t leading_character_length(std::string_view bytes) noexcept {
  if (bytes.empty()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (p[0] < 0x80) return 1;
  const Sequence sequence = measure_sequence(p, bytes.size());
  return sequence.well_formed ? sequence.length : 0;
}

std::string decode_utf8_lossy(std::string_view bytes) {
  std::optional<std::string> replaced = replace_ill_formed_utf8(bytes);
  return replaced ? std::move(*replaced) : std::string(bytes);
}

std::optional<std::string> replace_ill_formed_utf8(std::string_view bytes) {
  std::string text;
  // Nothing shrinks when decoded: a replaced subpart is never longer than
  // its replacement.
  text.reserve(bytes.size());
  StringSink sink(text);
  if (!replace_ill_formed_utf8(bytes, sink)) return std::nullopt;
  return text;
}

bool replace_ill_formed_utf8(std::string_view bytes, DecodedSink& sink) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const Run first = scan_run(p, n);
  if (first.ill_formed == 0) return false;
  // In one pass, a stretch at a time: the well-formed start is copied whole.
  if (first.well_formed > 0) {
    std::memcpy(sink.room(first.well_formed).data(), p, first.well_formed);
    sink.keep(first.well_formed);
  }
  for (std::size_t i = first.well_formed; i < n;) {
    const std::size_t stop = i + std::min(DECODE_STRETCH, n - i);
    const std::span<char> room = sink.room(MAX_GROWTH * (stop - i + 3));
    char* const end = decode_stretch(p, i, stop, n, room.data());
    sink.keep(static_cast<std::size_t>(end - room.data()));
  }
  return true;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace platform
