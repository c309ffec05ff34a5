// The hook double's script language, on which every test that runs the
// double relies to hand it exact bytes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/doubles/script.h"

namespace hook_double {
namespace {

TEST(DoubleScript, EveryByteSurvivesEscapingAsOnePrintableWord) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::string escaped = escape(one);
    // Kept as it is exactly when it is printable, not a blank and no escape.
    EXPECT_EQ(escaped == one, byte > 0x20 && byte < 0x7F && byte != '\\') << byte;
    EXPECT_EQ(unescape(escaped), one) << byte;
  }
  const std::string escaped = escape(all);
  for (const char c : escaped) EXPECT_TRUE(c > 0x20 && c < 0x7F) << static_cast<int>(c);
  EXPECT_EQ(unescape(escaped), all);
  EXPECT_EQ(escape("a b\\\n\xFF"), "a\\x20b\\x5c\\x0a\\xff");
}

TEST(DoubleScript, UnescapeKnowsTheShortFormsAndRefusesBrokenEscapes) {
  EXPECT_EQ(unescape("\\n\\r\\t\\\\\\x41\\x7e\\x7E"), "\n\r\t\\A~~");
  for (const char* broken : {"\\q", "\\x4", "\\x", "\\xg0", "\\x0G", "\\", "ends in \\"}) {
    EXPECT_THROW(unescape(broken), std::invalid_argument) << broken;
  }
}

TEST(DoubleScript, OneActionPerLineWithItsArgumentUnescaped) {
  const std::vector<Action> actions = parse_script("out hello\\x20world\\n\n\nread-stdin\nerr  two blanks\nexit 3");
  ASSERT_EQ(actions.size(), 4u);
  EXPECT_EQ(actions[0].verb, "out");
  EXPECT_EQ(actions[0].argument, "hello world\n");
  EXPECT_EQ(actions[1].verb, "read-stdin");  // the empty line before it is no action
  EXPECT_EQ(actions[1].argument, "");
  EXPECT_EQ(actions[2].verb, "err");
  EXPECT_EQ(actions[2].argument, " two blanks");  // only the first blank separates
  EXPECT_EQ(actions[3].verb, "exit");
  EXPECT_EQ(actions[3].argument, "3");
  EXPECT_TRUE(parse_script("").empty());
}

TEST(DoubleScript, AlphabetRunRepeatsTheAlphabetFromItsFirstLetter) {
  EXPECT_EQ(alphabet_run('a', 30), "abcdefghijklmnopqrstuvwxyzabcd");
  EXPECT_EQ(alphabet_run('A', 3), "ABC");
  EXPECT_EQ(alphabet_run('a', 0), "");
}

}  // namespace
}  // namespace hook_double
