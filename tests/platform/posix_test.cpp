#include <gtest/gtest.h>

#include <string>

#include "platform/system.h"
#include "tests/support/scoped_env.h"

namespace {

TEST(PlatformPosix, AnyBytesButNulRoundTripThroughTheEnvironment) {
  const ssap::testing::ScopedEnv scope("SSAP_POSIX_BYTES");
  scope.set("\xFF\xFE");
  EXPECT_EQ(platform::env_get("SSAP_POSIX_BYTES"), std::nullopt);
  EXPECT_EQ(platform::env_get_raw("SSAP_POSIX_BYTES"), "\xFF\xFE");
}

TEST(PlatformPosix, NamesAreCaseSensitive) {
  const ssap::testing::ScopedEnv upper("SSAP_POSIX_CASE");
  const ssap::testing::ScopedEnv lower("ssap_posix_case");
  upper.set("upper");
  lower.remove();
  EXPECT_FALSE(platform::env_names_equal("SSAP_POSIX_CASE", "ssap_posix_case"));
  EXPECT_EQ(platform::env_get("ssap_posix_case"), std::nullopt);
}

TEST(PlatformPosix, TempDirFollowsTmpdir) {
  const ssap::testing::ScopedEnv scope("TMPDIR");
  scope.set("/var/tmp//");
  EXPECT_EQ(platform::temp_dir(), "/var/tmp");
  scope.set("relative/dir");
  EXPECT_EQ(platform::temp_dir(), "relative/dir");
  scope.set("");
  EXPECT_EQ(platform::temp_dir(), "/tmp");
  scope.remove();
  EXPECT_EQ(platform::temp_dir(), "/tmp");
}

TEST(PlatformPosix, AbsolutePathsStartAtTheRoot) {
  EXPECT_TRUE(platform::is_absolute_path("/"));
  EXPECT_TRUE(platform::is_absolute_path("/tmp/x"));
  EXPECT_FALSE(platform::is_absolute_path("tmp/x"));
  EXPECT_FALSE(platform::is_absolute_path("C:\\x"));
}

}  // namespace
