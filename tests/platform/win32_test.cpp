/*
 * Checks the platform layer where Windows differs: variable names that ignore case, absolute path
 * forms, the temporary directory, and conversion between UTF-8 and UTF-16. The conversions differ
 * only on ill-formed input. There widen and narrow substitute U+FFFD, narrow_strict gives nullopt,
 * and narrow_exact with widen_exact carries unpaired surrogates through unchanged. The exact pair
 * is also what lets a raw environment value be compared with the UTF-16 unit it came from.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/environment.h"
#include "platform/path.h"
#include "platform/wide_win32.h"
#include "tests/support/scoped_env.h"

namespace {

TEST(PlatformWin32, EnvironmentNamesIgnoreCase) {
  const ssap::testing::ScopedEnv scope("SSAP_WIN32_CASE");
  scope.set("value");
  EXPECT_TRUE(platform::env_names_equal("SSAP_WIN32_CASE", "ssap_Win32_case"));
  EXPECT_FALSE(platform::env_names_equal("SSAP_WIN32_CASE", "SSAP_WIN32_CAS"));
  EXPECT_EQ(platform::env_get("ssap_win32_case"), "value");
  platform::env_remove("Ssap_Win32_Case");
  EXPECT_EQ(platform::env_get_raw("SSAP_WIN32_CASE"), std::nullopt);
}

TEST(PlatformWin32, LoneSurrogateInTheEnvironmentIsNotText) {
  const ssap::testing::ScopedEnv scope("SSAP_WIN32_SURROGATE");
  scope.set_not_text();
  EXPECT_EQ(platform::env_get("SSAP_WIN32_SURROGATE"), std::nullopt);
  // The variable holds one UTF-16 unit, the surrogate itself.
  EXPECT_EQ(platform::widen_exact(*platform::env_get_raw("SSAP_WIN32_SURROGATE")), std::wstring(1, L'\xD800'));
}

TEST(PlatformWin32, AbsolutePathsHaveADriveOrAreUnc) {
  struct Case {
    const char* path;
    bool absolute;
  };
  // A drive letter alone is not enough: "C:" and "C:relative" depend on that drive's current
  // directory, and "\rooted" on the current drive. A digit is no drive letter, so "1:\x" is
  // relative too.
  const Case cases[] = {
      {"C:\\", true},          {"c:/temp", true},         {"\\\\server\\share\\x", true},
      {"\\\\?\\C:\\x", true},  {"C:", false},             {"C:relative", false},
      {"\\rooted", false},     {"relative\\x", false},    {"1:\\x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::is_absolute_path(c.path), c.absolute) << c.path;
}

TEST(PlatformWin32, TempDirEndsWithoutSeparatorAndIsAbsolute) {
  const std::string temp = platform::temp_dir();
  EXPECT_TRUE(platform::is_absolute_path(temp)) << temp;
  EXPECT_NE(temp.back(), '\\');
  EXPECT_EQ(platform::executable_suffix(), ".exe");
}

struct WideCase {
  const char* label;
  std::string utf8;
  std::wstring utf16;
};

// On well-formed text all the conversions must agree. Beyond U+FFFF a character takes two units:
// U+1F600 less 0x10000 is 0xF600, whose upper ten bits give D83D and lower ten DE00.
TEST(WideConversion, TextRoundTrips) {
  const WideCase cases[] = {
      {"empty", "", L""},
      {"ASCII", "plain", L"plain"},
      {"two bytes", "caf\xC3\xA9", L"caf\x00E9"},
      {"three bytes", "\xE2\x82\xAC", L"\x20AC"},
      {"four bytes", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
      {"largest", "\xF4\x8F\xBF\xBF", L"\xDBFF\xDFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(platform::widen(c.utf8), c.utf16);
    EXPECT_EQ(platform::narrow(c.utf16), c.utf8);
    EXPECT_EQ(platform::narrow_strict(c.utf16), c.utf8);
    EXPECT_EQ(platform::narrow_exact(c.utf16), c.utf8);
    EXPECT_EQ(platform::widen_exact(c.utf8), c.utf16);
  }
}

// Bytes that begin a possible character are replaced together, so E2 82 before "z" gives one
// U+FFFD. ED cannot be followed by A0, so ED A0 80 falls into three parts and gives three.
TEST(WideConversion, IllFormedUtf8BecomesOneReplacementPerMaximalPart) {
  const WideCase cases[] = {
      {"stray continuation", "a\x80z", L"a\xFFFDz"},
      {"impossible byte", "\xFF", L"\xFFFD"},
      {"truncated three-byte", "\xE2\x82z", L"\xFFFDz"},
      {"truncated at the end", "\xF0\x9F\x98", L"\xFFFD"},
      {"overlong", "\xC0\xAF", L"\xFFFD\xFFFD"},
      {"surrogate form", "\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(platform::widen(c.utf8), c.utf16);
  }
}

TEST(WideConversion, UnpairedSurrogatesAreReplacedRefusedOrKept) {
  struct Case {
    const char* label;
    std::wstring utf16;
    std::string lossy;
    std::string exact;
  };
  // The literals are split before "b" because a hex escape would otherwise take it as another
  // digit. In the last case the low surrogate comes first, so the two form no pair and are
  // replaced separately.
  const Case cases[] = {
      {"lone high", L"a\xD800" L"b", "a\xEF\xBF\xBD" "b", "a\xED\xA0\x80" "b"},
      {"lone low", L"\xDC00", "\xEF\xBF\xBD", "\xED\xB0\x80"},
      {"high at the end", L"x\xDBFF", "x\xEF\xBF\xBD", "x\xED\xAF\xBF"},
      {"low before high", L"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xED\xB0\x80\xED\xA0\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(platform::narrow(c.utf16), c.lossy);
    EXPECT_EQ(platform::narrow_strict(c.utf16), std::nullopt);
    // The exact form encodes a surrogate like any other three-byte value, D800 as ED A0 80, which
    // is not valid UTF-8 but can be turned back without loss.
    EXPECT_EQ(platform::narrow_exact(c.utf16), c.exact);
    EXPECT_EQ(platform::widen_exact(c.exact), c.utf16);
  }
}

}  // namespace
