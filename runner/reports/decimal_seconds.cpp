#include "runner/reports/decimal_seconds.h"

#include <charconv>
#include <chrono>
#include <cstddef>
#include <string_view>

namespace ssap {

std::string fixed_seconds(Duration duration, int decimals) {
  // Any duration fits: at most 10 integer digits, the point and the decimals.
  char buffer[64];
  const double seconds = std::chrono::duration<double>(duration).count();
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, decimals);
  return std::string(buffer, written.ptr);
}

std::string plain_shortest_decimal(double value) {
  // The shortest round-trip digits come from to_chars; its scientific form
  // ("d.ddde±xx", at most 24 bytes for a finite double) is then laid out
  // without the exponent.
  char buffer[32];
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));

  const std::size_t e_at = scientific.find('e');
  std::string_view mantissa = scientific.substr(0, e_at);
  int exponent = 0;
  const std::string_view exponent_text = scientific.substr(e_at + 1);
  const char* exponent_begin = exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0);
  std::from_chars(exponent_begin, exponent_text.data() + exponent_text.size(), exponent);

  std::string text;
  if (mantissa.front() == '-') {
    text += '-';
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (const char c : mantissa) {
    if (c != '.') digits += c;
  }

  // Digits before the decimal point; zero or less means "0." and padding.
  const int whole = exponent + 1;
  const int count = static_cast<int>(digits.size());
  if (whole <= 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-whole), '0');
    text += digits;
  } else if (whole >= count) {
    text += digits;
    text.append(static_cast<std::size_t>(whole - count), '0');
  } else {
    text.append(digits, 0, static_cast<std::size_t>(whole));
    text += '.';
    text.append(digits, static_cast<std::size_t>(whole));
  }
  return text;
}

std::string decimal_seconds(Duration duration) {
  return plain_shortest_decimal(std::chrono::duration<double>(duration).count());
}

}  // namespace ssap
