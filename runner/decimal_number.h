// Unsigned decimal numbers as the command line and the environment give
// them: an optional leading '+', then one or more digits, nothing else.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace ssap {

enum class NumberError { Empty, InvalidDigit, TooLarge };

// Reads `text` left to right; the first offending character decides the
// error, so "99999999999999999999x" is too large and "x9" has a bad digit.
std::variant<std::uint64_t, NumberError> parse_decimal(std::string_view text, std::uint64_t max);

// The reason shown inside "(error: {})".
std::string_view number_reason(NumberError error) noexcept;

}  // namespace ssap
