/*
 * Checks two POSIX traits of a sandbox directory: its permission bits, and where it lands when the
 * temporary directory is given as a relative path. Both tests create a real sandbox on disk and
 * inspect its path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/sandbox_home.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

TEST(SandboxHomePosix, IsPrivateToItsOwner) {
  const ssap::SandboxHome home = ssap::SandboxHome::create();
  EXPECT_EQ(fs::status(home.path()).permissions(), fs::perms::owner_all);
}

TEST(SandboxHomePosix, RelativeTemporaryDirectoryIsJoinedToTheCurrentDirectory) {
  const std::string relative = "ssap-relative-tmp-" + std::to_string(platform::process_id());
  const std::string absolute = platform::join_path(platform::current_dir(), relative);
  ASSERT_EQ(platform::create_dir_exclusive(absolute, false), platform::CreateDirResult::Created);
  {
    const ssap::testing::ScopedEnv tmpdir("TMPDIR");
    tmpdir.set(relative);
    const ssap::SandboxHome home = ssap::SandboxHome::create();
    // The extra character takes in the separator, so a sibling whose name merely starts with the
    // same text does not pass.
    EXPECT_EQ(home.path().substr(0, absolute.size() + 1), absolute + "/") << home.path();
    EXPECT_EQ(platform::file_kind(home.path()), platform::FileKind::Directory);
  }
  platform::remove_tree(absolute);
}

}  // namespace
