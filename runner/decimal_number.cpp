/*
 * Parses unsigned decimal text up to a limit the caller chooses, and words the errors.
 */
#include "runner/decimal_number.h"

namespace ssap {

std::variant<std::uint64_t, NumberError> parse_decimal(std::string_view text, std::uint64_t max) {
  if (text.empty()) return NumberError::Empty;
  // A sign alone is a bad digit, not an empty number.
  std::string_view digits = text.front() == '+' && text.size() > 1 ? text.substr(1) : text;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return NumberError::InvalidDigit;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so value never overflows. With max 255 and value 25, digit 5
    // passes (250 / 10 = 25) but 6 does not (249 / 10 = 24). Needs max to be at least 9, or the
    // subtraction could wrap.
    if (value > (max - digit) / 10) return NumberError::TooLarge;
    value = value * 10 + digit;
  }
  return value;
}

std::string_view number_reason(NumberError error) noexcept {
  switch (error) {
    case NumberError::Empty: return "cannot parse integer from empty string";
    case NumberError::InvalidDigit: return "invalid digit found in string";
    case NumberError::TooLarge: break;
  }
  return "number too large to fit in target type";
}

}  // namespace ssap
