// UTF-8 validity, shared by the environment's "valid text" rule, the
// lenient decoder's fast path and the quoted form of names in messages.
#pragma once

#include <cstddef>
#include <optional>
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

// The same decoding without a copy of valid input: nothing when `bytes` is
// well-formed (it is its own decoding), else what decode_utf8_lossy gives.
std::optional<std::string> replace_ill_formed_utf8(std::string_view bytes);

// Appends the UTF-8 form of code point `cp` (at most U+10FFFF) to `out`.
void append_utf8(std::string& out, char32_t cp);

}  // namespace platform
