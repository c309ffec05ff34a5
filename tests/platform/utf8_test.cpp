#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "platform/utf8.h"

namespace {

struct Utf8Case {
  std::string bytes;
  bool valid;
};

TEST(Utf8, ValidityFollowsTheLeadAndContinuationTable) {
  const Utf8Case cases[] = {
      {"", true},
      {"plain ascii text that is longer than eight bytes", true},
      {"caf\xC3\xA9", true},
      {"\xE2\x82\xAC", true},                 // U+20AC
      {"\xF0\x9F\x98\x80", true},             // U+1F600
      {"\xF4\x8F\xBF\xBF", true},             // U+10FFFF
      {"\xEF\xBB\xBF", true},                 // byte-order mark is a character
      {"a\xFF" "b", false},
      {"\xC0\xAF", false},                    // overlong
      {"\xE0\x80\xAF", false},                // overlong
      {"\xED\xA0\x80", false},                // surrogate
      {"\xF4\x90\x80\x80", false},            // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xE2\x82", false},                    // truncated at the end
      {"0123456789abcdef\xE2\x82", false},    // truncated after the ASCII fast path
      {"\x80", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8, LeadingCharacterLengthIsThatOfAWholeWellFormedCharacterOnly) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"", 0},
      {"ab", 1},
      {std::string(1, '\0'), 1},
      {"\x7F", 1},
      {"\xC2\x80", 2},                // U+0080, the first two-byte character
      {"caf\xC3\xA9", 1},
      {"\xC3\xA9!", 2},
      {"\xE2\x82\xAC\xE2\x82\xAC", 3},
      {"\xF4\x8F\xBF\xBF", 4},        // U+10FFFF
      {"\x80", 0},
      {"\xC3", 0},                    // truncated at the end
      {"\xE2\x82x", 0},               // truncated before another character
      {"\xC0\xAF", 0},                // overlong
      {"\xE0\x80\xAF", 0},            // overlong
      {"\xED\xA0\x80", 0},            // surrogate
      {"\xF4\x90\x80\x80", 0},        // above U+10FFFF
      {"\xF5\x80\x80\x80", 0},
  };
  for (const auto& [bytes, length] : cases) {
    EXPECT_EQ(platform::leading_character_length(bytes), length) << testing::PrintToString(bytes);
  }
}

}  // namespace
