// UTF-8 validity, shared by the environment's "valid text" rule, the
// lenient decoder's fast path and the quoted form of names in messages.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// True when `bytes` is well-formed UTF-8 (no surrogates, no overlongs,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes) noexcept;

// The length of the well-formed character that `bytes` starts with, or 0
// when it starts with none (empty, or an ill-formed sequence).
std::size_t leading_character_length(std::string_view bytes) noexcept;

// `bytes` as well-formed UTF-8: valid input comes back unchanged, and each
// maximal subpart of an ill-formed sequence becomes one U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

// Where a decoded copy is written, a piece at a time, so that it can live
// in memory that grows without moving.
class DecodedSink {
 public:
  // Writable room of `wanted` bytes after the bytes kept.
  virtual std::span<char> room(std::size_t wanted) = 0;
  // Keeps the first `written` bytes of the room last handed out.
  virtual void keep(std::size_t written) noexcept = 0;

 protected:
  ~DecodedSink() = default;
};

// The same decoding without a copy of valid input: false, and nothing
// written, when `bytes` is well-formed (it is its own decoding); else true,
// with what decode_utf8_lossy gives written to `sink` in one pass.
bool replace_ill_formed_utf8(std::string_view bytes, DecodedSink& sink);

// The same into a string: nothing when `bytes` is well-formed.
std::optional<std::string> replace_ill_formed_utf8(std::string_view bytes);

// Appends the UTF-8 form of code point `cp` (at most U+10FFFF) to `out`.
void append_utf8(std::string& out, char32_t cp);

}  // namespace platform
