/*
 * Pins the exact text that CompactJsonObject writes, comparing whole strings so that a stray
 * blank, a changed order or a needless escape fails.
 */
#include "fixtures/compact_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// The largest 64-bit number would lose digits if it passed through a double.
TEST(CompactJsonObject, KeepsInsertionOrderWithoutBlanks) {
  EXPECT_EQ(ssap::CompactJsonObject().text(), "{}");
  EXPECT_EQ(ssap::CompactJsonObject()
                .add_string("z", "last letter")
                .add_number("a", 0)
                .add_number("max", std::numeric_limits<std::uint64_t>::max())
                .add_string("", "")
                .text(),
            R"({"z":"last letter","a":0,"max":18446744073709551615,"":""})");
}

TEST(CompactJsonObject, EscapesOnlyWhatJsonRequires) {
  struct EscapeCase {
    std::string value;
    std::string written;
  };
  // The third value gives its length because it starts with a NUL, which would otherwise end the
  // string at once.
  const EscapeCase cases[] = {
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"/ \x7f caf\xC3\xA9 \xF0\x9F\x98\x80", "\"/ \x7f caf\xC3\xA9 \xF0\x9F\x98\x80\""},  // unchanged
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ssap::CompactJsonObject().add_string("k", c.value).text(), "{\"k\":" + c.written + "}");
    // Keys must be escaped just as values are.
    EXPECT_EQ(ssap::CompactJsonObject().add_number(c.value, 1).text(), "{" + c.written + ":1}");
  }
}

}  // namespace
