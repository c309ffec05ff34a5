/*
 * Pins which texts parse_decimal accepts and which NumberError it gives for the others. Each
 * result is a variant of value or error, so the tests check the alternative held before they read
 * it.
 */
#include "runner/decimal_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace ssap {
namespace {

constexpr std::uint64_t U64_MAX = std::numeric_limits<std::uint64_t>::max();

TEST(DecimalNumber, ReadsDigitsWithAnOptionalPlusUpToTheMaximum) {
  // Leading zeros do not count towards overflow: the last text has one more digit than the
  // maximum, yet equals it.
  const std::vector<std::pair<std::string, std::uint64_t>> cases{
      {"0", 0}, {"+0", 0}, {"007", 7}, {"+42", 42},
      {"18446744073709551615", U64_MAX}, {"+018446744073709551615", U64_MAX}};
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    const auto parsed = parse_decimal(text, U64_MAX);
    ASSERT_TRUE(std::holds_alternative<std::uint64_t>(parsed));
    EXPECT_EQ(std::get<std::uint64_t>(parsed), value);
  }
  // The limit itself is still accepted; 256 against the same limit is refused below.
  EXPECT_EQ(std::get<std::uint64_t>(parse_decimal("255", 255)), 255u);
}

TEST(DecimalNumber, NamesTheFirstReasonFoundLeftToRight) {
  // Order decides between two faults: the nines exceed 64 bits before the trailing x is reached,
  // giving TooLarge, whereas a leading x is met first and gives InvalidDigit.
  const std::vector<std::pair<std::string, NumberError>> cases{
      {"", NumberError::Empty},
      {"+", NumberError::InvalidDigit},
      {"-", NumberError::InvalidDigit},
      {"-1", NumberError::InvalidDigit},
      {"++1", NumberError::InvalidDigit},
      {" 1", NumberError::InvalidDigit},
      {"1 ", NumberError::InvalidDigit},
      {"1e3", NumberError::InvalidDigit},
      {"\xD9\xA1", NumberError::InvalidDigit},  // a digit, but not an ASCII one
      {"18446744073709551616", NumberError::TooLarge},
      {"99999999999999999999999", NumberError::TooLarge},
      {"99999999999999999999x", NumberError::TooLarge},
      {"x99999999999999999999", NumberError::InvalidDigit},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    const auto parsed = parse_decimal(text, U64_MAX);
    ASSERT_TRUE(std::holds_alternative<NumberError>(parsed));
    EXPECT_EQ(std::get<NumberError>(parsed), error);
  }
  EXPECT_EQ(std::get<NumberError>(parse_decimal("256", 255)), NumberError::TooLarge);
}

}  // namespace
}  // namespace ssap
