#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/os_error.h"
#include "platform/system.h"
#include "tests/support/scoped_env.h"

namespace {

constexpr const char* kVar = "SSAP_PLATFORM_ENV_TEST";

struct EnvCase {
  const char* label;
  std::string value;
};

TEST(PlatformEnv, TextValuesRoundTrip) {
  const ssap::testing::ScopedEnv scope(kVar);
  const EnvCase cases[] = {
      {"plain", "value"},
      {"empty", ""},
      {"non-ASCII", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"with '=' and blanks", "a=b c"},
      {"long", std::string(5000, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    platform::env_set(kVar, c.value);
    EXPECT_EQ(platform::env_get(kVar), c.value);
    EXPECT_EQ(platform::env_get_raw(kVar), c.value);
  }
}

TEST(PlatformEnv, RemovedVariableIsUnsetAndRemovingTwiceIsFine) {
  const ssap::testing::ScopedEnv scope(kVar);
  platform::env_set(kVar, "x");
  platform::env_remove(kVar);
  EXPECT_EQ(platform::env_get(kVar), std::nullopt);
  EXPECT_EQ(platform::env_get_raw(kVar), std::nullopt);
  EXPECT_NO_THROW(platform::env_remove(kVar));
}

TEST(PlatformEnv, ValueThatIsNotTextReadsAsAbsentButIsKeptExactly) {
  const ssap::testing::ScopedEnv scope(kVar);
  scope.set_not_text();
  EXPECT_EQ(platform::env_get(kVar), std::nullopt);
  EXPECT_EQ(platform::env_get_raw(kVar), std::string(ssap::testing::kNotText));
  // Text around the bad part does not make the whole value text.
  platform::env_set(kVar, "a" + std::string(ssap::testing::kNotText) + "b");
  EXPECT_EQ(platform::env_get(kVar), std::nullopt);
  EXPECT_EQ(platform::env_get_raw(kVar), "a" + std::string(ssap::testing::kNotText) + "b");
}

TEST(PlatformEnv, ScopedEnvPutsBackWhatWasThere) {
  platform::env_set(kVar, "before");
  {
    const ssap::testing::ScopedEnv scope(kVar);
    scope.remove();
    EXPECT_EQ(platform::env_get_raw(kVar), std::nullopt);
  }
  EXPECT_EQ(platform::env_get(kVar), "before");
  platform::env_remove(kVar);
  {
    const ssap::testing::ScopedEnv scope(kVar);
    scope.set("during");
  }
  EXPECT_EQ(platform::env_get_raw(kVar), std::nullopt);
}

TEST(PlatformEnv, NamesListTheVariablesThatAreSet) {
  const ssap::testing::ScopedEnv scope(kVar);
  scope.set("listed");
  const auto names = platform::env_names();
  EXPECT_EQ(std::count(names.begin(), names.end(), kVar), 1);
  scope.remove();
  const auto after = platform::env_names();
  EXPECT_EQ(std::count(after.begin(), after.end(), kVar), 0);
}

TEST(PlatformEnv, NamesCompareTheWayTheEnvironmentLooksThemUp) {
  const ssap::testing::ScopedEnv upper(kVar);
  upper.set("upper");
  const std::string lower = "ssap_platform_env_test";
  const bool same = platform::env_names_equal(kVar, lower);
  EXPECT_EQ(platform::env_get(lower).has_value(), same);
  EXPECT_TRUE(platform::env_names_equal(kVar, kVar));
  EXPECT_FALSE(platform::env_names_equal(kVar, "SSAP_PLATFORM_ENV_TESTS"));
}

TEST(PlatformEnv, RefusedSettingIsAnOsError) {
  try {
    platform::env_set("", "x");
    ADD_FAILURE() << "a variable without a name was set";
  } catch (const platform::OsError& error) {
    EXPECT_NE(std::string(error.what()).find("(os error "), std::string::npos) << error.what();
  }
  // A name or value cut short at a NUL would be a silent lie.
  const ssap::testing::ScopedEnv scope(kVar);
  scope.remove();
  EXPECT_THROW(platform::env_set(std::string("SSAP_PLATFORM_ENV_TEST\0B", 24), "x"), platform::OsError);
  EXPECT_THROW(platform::env_set(kVar, std::string("a\0b", 3)), platform::OsError);
  EXPECT_EQ(platform::env_get_raw(kVar), std::nullopt);
}

}  // namespace
