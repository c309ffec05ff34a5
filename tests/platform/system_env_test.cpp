/*
 * Checks how the platform layer reads, writes, removes, lists and compares environment variables,
 * on one variable reserved for these tests. The environment is shared by the whole process, so a
 * ScopedEnv guards the variable and puts its earlier state back on leaving the block. Values are
 * read in two ways: env_get gives a value only when it is text, env_get_raw gives the exact bytes,
 * and both give nullopt for an unset variable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/environment.h"
#include "platform/os_error.h"
#include "tests/support/scoped_env.h"

namespace {

constexpr const char* VAR = "SSAP_PLATFORM_ENV_TEST";

struct EnvCase {
  const char* label;
  std::string value;
};

TEST(PlatformEnv, TextValuesRoundTrip) {
  const ssap::testing::ScopedEnv scope(VAR);
  const EnvCase cases[] = {
      {"plain", "value"},
      {"empty", ""},
      {"non-ASCII", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"with '=' and blanks", "a=b c"},
      {"long", std::string(5000, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    platform::env_set(VAR, c.value);
    EXPECT_EQ(platform::env_get(VAR), c.value);
    EXPECT_EQ(platform::env_get_raw(VAR), c.value);
  }
}

TEST(PlatformEnv, RemovedVariableIsUnsetAndRemovingTwiceIsFine) {
  const ssap::testing::ScopedEnv scope(VAR);
  platform::env_set(VAR, "x");
  platform::env_remove(VAR);
  EXPECT_EQ(platform::env_get(VAR), std::nullopt);
  EXPECT_EQ(platform::env_get_raw(VAR), std::nullopt);
  EXPECT_NO_THROW(platform::env_remove(VAR));
}

TEST(PlatformEnv, ValueThatIsNotTextReadsAsAbsentButIsKeptExactly) {
  const ssap::testing::ScopedEnv scope(VAR);
  scope.set_not_text();
  EXPECT_EQ(platform::env_get(VAR), std::nullopt);
  EXPECT_EQ(platform::env_get_raw(VAR), std::string(ssap::testing::NOT_TEXT));
  // Text around the bad part does not make the whole value text.
  platform::env_set(VAR, "a" + std::string(ssap::testing::NOT_TEXT) + "b");
  EXPECT_EQ(platform::env_get(VAR), std::nullopt);
  EXPECT_EQ(platform::env_get_raw(VAR), "a" + std::string(ssap::testing::NOT_TEXT) + "b");
}

TEST(PlatformEnv, ScopedEnvPutsBackWhatWasThere) {
  platform::env_set(VAR, "before");
  {
    const ssap::testing::ScopedEnv scope(VAR);
    scope.remove();
    EXPECT_EQ(platform::env_get_raw(VAR), std::nullopt);
  }
  EXPECT_EQ(platform::env_get(VAR), "before");
  // The second half needs the variable unset beforehand: the guard must then remove it again, not
  // leave it set to an empty value, which env_get_raw would tell apart from nullopt.
  platform::env_remove(VAR);
  {
    const ssap::testing::ScopedEnv scope(VAR);
    scope.set("during");
  }
  EXPECT_EQ(platform::env_get_raw(VAR), std::nullopt);
}

TEST(PlatformEnv, NamesListTheVariablesThatAreSet) {
  const ssap::testing::ScopedEnv scope(VAR);
  scope.set("listed");
  const auto names = platform::env_names();
  // Exactly one, so a list that repeats a name fails as well as one that omits it.
  EXPECT_EQ(std::count(names.begin(), names.end(), VAR), 1);
  scope.remove();
  const auto after = platform::env_names();
  EXPECT_EQ(std::count(after.begin(), after.end(), VAR), 0);
}

TEST(PlatformEnv, NamesCompareTheWayTheEnvironmentLooksThemUp) {
  const ssap::testing::ScopedEnv upper(VAR);
  upper.set("upper");
  const std::string lower = "ssap_platform_env_test";
  const bool same = platform::env_names_equal(VAR, lower);
  // Whether case matters depends on the system, so no fixed answer is expected: the lower-case
  // name must find the value exactly when env_names_equal calls the two names equal.
  EXPECT_EQ(platform::env_get(lower).has_value(), same);
  EXPECT_TRUE(platform::env_names_equal(VAR, VAR));
  EXPECT_FALSE(platform::env_names_equal(VAR, "SSAP_PLATFORM_ENV_TESTS"));
}

TEST(PlatformEnv, RefusedSettingIsAnOsError) {
  try {
    platform::env_set("", "x");
    ADD_FAILURE() << "a variable without a name was set";
  } catch (const platform::OsError& error) {
    EXPECT_NE(std::string(error.what()).find("(os error "), std::string::npos) << error.what();
  }
  // A name or value cut short at a NUL would be a silent lie.
  const ssap::testing::ScopedEnv scope(VAR);
  // Starting from unset makes the last check meaningful: a name cut at its NUL would set this very
  // variable to "x", and a cut value would set it to "a".
  scope.remove();
  // The explicit length keeps the NUL in the string: 22 characters of name, the NUL and the B make
  // 24.
  EXPECT_THROW(platform::env_set(std::string("SSAP_PLATFORM_ENV_TEST\0B", 24), "x"), platform::OsError);
  EXPECT_THROW(platform::env_set(VAR, std::string("a\0b", 3)), platform::OsError);
  EXPECT_EQ(platform::env_get_raw(VAR), std::nullopt);
}

}  // namespace
