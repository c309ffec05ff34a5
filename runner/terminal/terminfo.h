// Compiled terminal descriptions (the terminfo binary format): the legacy
// form with 16-bit numbers and the extended form with 32-bit numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ssap {

// Positions of the capabilities the reports use, in the standard order.
inline constexpr std::size_t TERMINFO_SGR0 = 39;
inline constexpr std::size_t TERMINFO_SETAF = 359;
inline constexpr std::size_t TERMINFO_SETAB = 360;

// No compiled description is larger than the extended format allows; a
// larger file is not a description.
inline constexpr std::size_t TERMINFO_MAX_BYTES = 32768;

struct TerminfoEntry {
  std::string names;  // "xterm|xterm terminal emulator (X Window System)"
  std::vector<bool> booleans;
  std::vector<std::int32_t> numbers;  // -1 absent, -2 cancelled
  std::vector<std::optional<std::string>> strings;

  // The string capability at `index`; nothing when absent or cancelled.
  std::optional<std::string_view> string_at(std::size_t index) const;
};

// Reads the standard capabilities of a compiled description; nothing when
// `bytes` is not one (wrong magic number, truncated, offsets out of range).
// Extended (user-defined) capabilities that may follow are not read.
std::optional<TerminfoEntry> parse_terminfo(std::string_view bytes);

}  // namespace ssap
