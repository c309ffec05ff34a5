#include <gtest/gtest.h>

#include <string>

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

}  // namespace
