#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.h"

namespace {

constexpr const char* R = "\xEF\xBF\xBD";  // U+FFFD

TEST(Utf8Lossy, EachMaximalSubpartBecomesOneReplacementCharacter) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", ""},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBF", "caf\xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBF"},
      {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
      // The example sequence of the Unicode standard's substitution practice.
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       std::string("a") + R + R + R + "b" + R + "c" + R + R + "d"},
      {"\xC0\xAF", std::string(R) + R},              // overlong lead: each byte alone
      {"\xE0\x80\xAF", std::string(R) + R + R},      // overlong three-byte form
      {"\xED\xA0\x80", std::string(R) + R + R},      // surrogate
      {"\xF4\x90\x80\x80", std::string(R) + R + R + R},  // above U+10FFFF
      {"\xF0\x9F\x98", R},                           // truncated at the end: one subpart
      {"x\xE2\x82y", std::string("x") + R + "y"},
      {"\xFF\xFE", std::string(R) + R},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::decode_utf8_lossy(c.bytes), c.text) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
