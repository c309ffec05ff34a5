/*
 * Checks the number text used for durations: first the conversion of a double to plain decimal
 * digits, then that of nanosecond counts to seconds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "runner/reports/decimal_seconds.h"

namespace ssap {
namespace {

TEST(DecimalSeconds, ShortestDigitsWrittenWithoutExponent) {
  // The extremes show that no exponent is used: the largest double has 17 + 292 = 309 digits, and
  // the smallest has 323 zeros after the point before its 5.
  const struct {
    double value;
    std::string text;
  } cases[] = {
      {0.0, "0"},
      {1.0, "1"},
      {0.1, "0.1"},
      {1e-7, "0.0000001"},
      {123456789.125, "123456789.125"},
      {std::numeric_limits<double>::max(), "17976931348623157" + std::string(292, '0')},
      {std::numeric_limits<double>::denorm_min(), "0." + std::string(323, '0') + "5"},
      {1e21, "1" + std::string(21, '0')},
      {2.5, "2.5"},
      {100.0, "100"},
      {0.3, "0.3"},
      {1.0 / 3.0, "0.3333333333333333"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plain_shortest_decimal(c.value), c.text) << c.text;
  }
}

TEST(DecimalSeconds, DurationsAreSecondsNearestToTheNanosecondCount) {
  using std::chrono::nanoseconds;
  // Trailing zeros and a needless point are dropped: 1,500,000,000 ns gives "1.5" and 3,600 s
  // gives "3600".
  EXPECT_EQ(decimal_seconds(nanoseconds(0)), "0");
  EXPECT_EQ(decimal_seconds(nanoseconds(1)), "0.000000001");
  EXPECT_EQ(decimal_seconds(nanoseconds(1'500'000'000)), "1.5");
  EXPECT_EQ(decimal_seconds(nanoseconds(12'000'000)), "0.012");
  EXPECT_EQ(decimal_seconds(nanoseconds(3'600'000'000'000)), "3600");
  EXPECT_EQ(decimal_seconds(nanoseconds(12'345'678'901)), "12.345678901");
}

}  // namespace
}  // namespace ssap
