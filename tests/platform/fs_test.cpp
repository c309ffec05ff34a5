/*
 * Exercises the platform layer's file, path and process functions on the real system. Most tests
 * work in a scratch directory of their own, build a small tree there with the functions under test
 * and then look at what is left through file kinds and bytes read back. Deletion gets the closest
 * look: links, depth, width and missing permissions. Two tests start helper programs, because what
 * they check needs a process with other rights or with a closed standard stream.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs.h"
#include "platform/os_error.h"
#include "platform/path.h"
#include "platform/subprocess.h"
#include "platform/system.h"
#include "platform/thread.h"
#include "tests/doubles/script.h"
#include "tests/support/hook_test_support.h"
#include "tests/support/platform/dir_link.h"
#include "tests/support/platform/nested_dirs.h"
#include "tests/support/read_back.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sibling_executable.h"

namespace {

namespace fs = std::filesystem;
using platform::join_path;

using ssap::testing::file_bytes;

// A scratch directory for one test, under the system's temporary directory.
class Scratch : public ::testing::Test {
 protected:
  // Only names the entry and creates nothing, so tests can also use it for paths that must be
  // missing.
  std::string path(const std::string& name) const { return scratch_.file(name); }

  ssap::testing::ScratchDir scratch_;
};

using PlatformFs = Scratch;

TEST_F(PlatformFs, ExclusiveCreationReportsAnExistingEntry) {
  const std::string dir = path("one");
  EXPECT_EQ(platform::create_dir_exclusive(dir, true), platform::CreateDirResult::Created);
  EXPECT_EQ(platform::file_kind(dir), platform::FileKind::Directory);
  // A taken name is an ordinary result, not an exception, so a caller can tell it from a real
  // failure.
  EXPECT_EQ(platform::create_dir_exclusive(dir, true), platform::CreateDirResult::AlreadyExists);
  // A file of that name counts as well.
  platform::write_file(path("file"), "x");
  EXPECT_EQ(platform::create_dir_exclusive(path("file"), true), platform::CreateDirResult::AlreadyExists);
}

TEST_F(PlatformFs, ExclusiveCreationNeedsTheParentAndNamesThePathOnFailure) {
  const std::string dir = join_path(path("missing"), "child");
  try {
    platform::create_dir_exclusive(dir, false);
    FAIL() << "created a directory without its parent";
  } catch (const platform::OsError& error) {
    EXPECT_NE(std::string(error.what()).find(dir), std::string::npos) << error.what();
    // A missing parent must not look like a taken name, or a caller that answers a clash by trying
    // another name would keep trying in vain.
    EXPECT_FALSE(error.already_exists());
  }
  EXPECT_EQ(platform::file_kind(path("missing")), platform::FileKind::Missing);
}

TEST_F(PlatformFs, CreateDirsMakesEveryMissingParent) {
  const std::string deep = join_path(join_path(path("a"), "b"), "c");
  platform::create_dirs(deep);
  EXPECT_EQ(platform::file_kind(deep), platform::FileKind::Directory);
  // A directory that already exists is no error, but a plain file in the place of a parent is, as
  // the last check shows.
  EXPECT_NO_THROW(platform::create_dirs(deep));
  platform::write_file(path("plain"), "");
  EXPECT_THROW(platform::create_dirs(join_path(path("plain"), "below")), platform::OsError);
}

TEST_F(PlatformFs, WholeFileWritesKeepEveryByteAndTruncate) {
  const std::string file = path("data.bin");
  // The length is explicit because the string would otherwise end at its NUL byte. The mixed line
  // endings would show any text-mode translation, and 0xFF is never valid in UTF-8.
  const std::string bytes("line\r\nnext\n\0\xFF end", 16);
  platform::write_file(file, bytes);
  EXPECT_EQ(file_bytes(file), bytes);
  // Shorter than what the file held, so a write that did not truncate would leave the old tail
  // behind.
  platform::write_file(file, "short");
  EXPECT_EQ(file_bytes(file), "short");
  platform::write_file(file, "");
  EXPECT_EQ(file_bytes(file), "");
  EXPECT_EQ(platform::file_kind(file), platform::FileKind::File);
  EXPECT_THROW(platform::write_file(join_path(path("nowhere"), "f"), "x"), platform::OsError);
}

TEST_F(PlatformFs, RemoveTreeDeletesNestedContentReadOnlyFilesIncluded) {
  const std::string top = path("top");
  platform::create_dirs(join_path(join_path(top, "sub"), "deeper"));
  platform::write_file(join_path(top, "a.txt"), "a");
  platform::write_file(join_path(join_path(top, "sub"), "b.txt"), "b");
  const std::string locked = join_path(join_path(join_path(top, "sub"), "deeper"), "read-only.txt");
  platform::write_file(locked, "c");
  // On Windows a read-only file refuses deletion until the attribute is cleared; on POSIX the
  // directory's permissions decide, so there this step changes little.
  fs::permissions(fs::u8path(locked), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_TRUE(platform::remove_tree(top));
  EXPECT_EQ(platform::file_kind(top), platform::FileKind::Missing);
  // Nothing there is nothing to fail on; a plain file is removed as well.
  EXPECT_TRUE(platform::remove_tree(top));
  platform::write_file(path("lone"), "x");
  EXPECT_TRUE(platform::remove_tree(path("lone")));
  EXPECT_EQ(platform::file_kind(path("lone")), platform::FileKind::Missing);
}

TEST_F(PlatformFs, RemoveTreeNeverFollowsALinkOutOfTheTree) {
  const std::string outside = path("outside");
  platform::create_dirs(join_path(outside, "keep-dir"));
  platform::write_file(join_path(outside, "keep.txt"), "precious");
  const std::string tree = path("tree");
  platform::create_dirs(join_path(tree, "inner"));
  if (!platform::make_dir_link(outside, join_path(join_path(tree, "inner"), "link"))) {
    GTEST_SKIP() << "this system cannot make directory links";
  }
  // Confirms that the link really leads outside. Without this, the checks below would pass even if
  // the link pointed nowhere.
  EXPECT_EQ(platform::file_kind(join_path(join_path(join_path(tree, "inner"), "link"), "keep.txt")),
            platform::FileKind::File);
  EXPECT_TRUE(platform::remove_tree(tree));
  EXPECT_EQ(platform::file_kind(tree), platform::FileKind::Missing);
  // Both a file and a directory outside must survive, since following the link could empty the
  // target before removing anything else.
  EXPECT_EQ(file_bytes(join_path(outside, "keep.txt")), "precious");
  EXPECT_EQ(platform::file_kind(join_path(outside, "keep-dir")), platform::FileKind::Directory);

  // A link handed over as the root is removed as a link, too.
  ASSERT_TRUE(platform::make_dir_link(outside, path("root-link")));
  EXPECT_TRUE(platform::remove_tree(path("root-link")));
  EXPECT_EQ(platform::file_kind(path("root-link")), platform::FileKind::Missing);
  EXPECT_EQ(file_bytes(join_path(outside, "keep.txt")), "precious");
}

// Deleted on a thread with a stack smaller than any worker's: neither the
// depth nor the width of a tree may cost stack, and a chain deeper than the
// deletion holds open, or many of them side by side, must still go whole.
TEST_F(PlatformFs, RemoveTreeDeletesTreesOfAnyDepthAndWidthOnASmallStack) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the builders capture nothing and get the case's
    // directory as their argument.
    void (*build)(const std::string& top);
  };
  const Case cases[] = {
      {"a chain deeper than a stack or a path goes",
       [](const std::string& top) { platform::make_nested_dirs(top, "d", platform::deep_nesting()); }},
      {"many chains side by side, each deeper than the deletion holds open",
       [](const std::string& top) {
         // Makes 100 chains of 40 levels, about 4,000 directories, so descriptors kept open for
         // one chain and not given back would add up over the others.
         for (int chain = 0; chain < 100; ++chain) {
           const std::string base = join_path(top, "c" + std::to_string(chain));
           platform::create_dirs(base);
           platform::make_nested_dirs(base, "d", 40);
         }
       }},
      {"thousands of files and directories in one directory",
       [](const std::string& top) {
         // Together with the directories below, this puts 4,000 entries side by side in one
         // directory.
         for (int entry = 0; entry < 3000; ++entry) {
           platform::write_file(join_path(top, "f" + std::to_string(entry)), "");
         }
         for (int entry = 0; entry < 1000; ++entry) platform::create_dirs(join_path(top, "d" + std::to_string(entry)));
       }},
  };
  for (const Case& c : cases) {
    // The index comes from the element's address, giving top0, top1 and top2. The loop must
    // therefore keep iterating by reference; a copy would not lie in the array.
    const std::string top = path("top" + std::to_string(&c - cases));
    platform::create_dirs(top);
    c.build(top);
    bool removed = false;
    // The stack is 64 KiB, so recursion per level would run out of it in the deep case. The lambda
    // refers to locals of this loop pass, so the join must come before the result is read and
    // before they go out of scope.
    platform::NativeThread deleter =
        platform::NativeThread::start("deleter", 64 * 1024, [&] { removed = platform::remove_tree(top); });
    EXPECT_FALSE(deleter.join()) << c.what;
    EXPECT_TRUE(removed) << c.what;
    EXPECT_EQ(platform::file_kind(top), platform::FileKind::Missing) << c.what;
  }
}

// Permissions bind everybody but the superuser, so the probe gives that up
// before it locks its tree down and deletes it.
TEST_F(PlatformFs, RemoveTreeUnlocksDirectoriesWithoutFollowingLinks) {
  const std::string base = path("probe");
  ASSERT_EQ(platform::create_dir_exclusive(base, false), platform::CreateDirResult::Created);
  fs::permissions(fs::u8path(base), fs::perms::all);  // room for whoever the probe becomes

  // A separate process gives up its rights, so this test program keeps its own for the cleanup and
  // the tests that follow.
  const ssap::testing::ChildRun probe =
      ssap::testing::run_child({ssap::testing::sibling_executable("locked-tree-probe"), {base}, {}});

  // Status 2 is the probe's way of saying that it could not begin, so it skips the test. Any other
  // status but 0 is a failure.
  if (probe.status == 2) GTEST_SKIP() << "an unprivileged user cannot reach the temporary directory: " << probe.out;
  ASSERT_EQ(probe.status, 0u) << probe.out << probe.err;
  // The comparison is exact: the deletion reports success, the tree is gone, and what the links
  // point at is still there.
  EXPECT_EQ(probe.out, "removed\ntree gone\noutside untouched\n") << probe.err;
}

TEST_F(PlatformFs, TempDirIsUsableAndHasNoTrailingSeparator) {
  const std::string temp = platform::temp_dir();
  // Must stop the test here, because taking the last character of an empty string is undefined.
  ASSERT_FALSE(temp.empty());
  EXPECT_NE(temp.back(), platform::path_separator()) << temp;
  std::string base = temp;
  // The environment may name a relative temporary directory, which counts from the current
  // directory.
  if (!platform::is_absolute_path(base)) base = join_path(platform::current_dir(), base);
  EXPECT_EQ(platform::file_kind(base), platform::FileKind::Directory) << base;
}

TEST(PlatformSystem, ExecutablePathNamesThisTestProgram) {
  const auto exe = platform::executable_path();
  ASSERT_TRUE(exe.has_value());
  EXPECT_TRUE(platform::is_absolute_path(*exe)) << *exe;
  EXPECT_EQ(platform::file_kind(*exe), platform::FileKind::File) << *exe;
  // The separator in front makes the whole file name match, so a program called "my_platform_test"
  // would not pass. Renaming the test program means changing this text.
  const std::string expected_end = std::string(1, platform::path_separator()) + "platform_test" +
                                   std::string(platform::executable_suffix());
  // The subtraction below is unsigned: a path shorter than the expected end would wrap around and
  // make substr throw.
  ASSERT_GE(exe->size(), expected_end.size());
  EXPECT_EQ(exe->substr(exe->size() - expected_end.size()), expected_end) << *exe;
}

TEST(PlatformSystem, CurrentDirectoryIsAbsoluteAndJoinUsesTheSeparator) {
  const std::string cwd = platform::current_dir();
  EXPECT_TRUE(platform::is_absolute_path(cwd)) << cwd;
  EXPECT_EQ(platform::file_kind(cwd), platform::FileKind::Directory);
  const std::string sep(1, platform::path_separator());
  EXPECT_EQ(join_path("base", "name"), "base" + sep + "name");
  // A base that already ends in a separator must not get a second one.
  EXPECT_EQ(join_path("base" + sep, "name"), "base" + sep + "name");
  EXPECT_FALSE(platform::is_absolute_path(""));
  EXPECT_FALSE(platform::is_absolute_path("relative" + sep + "dir"));
}

TEST(PlatformSystem, RandomBytesFillTheWholeBufferAndDiffer) {
  std::vector<std::byte> first(64), second(64);
  ASSERT_TRUE(platform::os_random_bytes(first));
  ASSERT_TRUE(platform::os_random_bytes(second));
  // Two honest draws of 64 bytes agree with a chance of 1 in 2^512, so equality means that the
  // buffer was not filled with fresh bytes.
  EXPECT_NE(first, second);
  EXPECT_NE(first, std::vector<std::byte>(64));
  // An empty request succeeds, so callers need no special case for it.
  EXPECT_TRUE(platform::os_random_bytes({}));
}

TEST(PlatformSystem, ProcessAndThreadIdentity) {
  EXPECT_NE(platform::process_id(), 0u);
  EXPECT_GE(platform::logical_processor_count(), 1u);
  const std::uint64_t mine = platform::thread_id();
  EXPECT_EQ(platform::thread_id(), mine);
  std::uint64_t other = 0;
  std::thread([&other] {
    // Linux limits a thread's name to fifteen bytes and a terminator and refuses longer ones; the
    // call must cope with that without disturbing the thread.
    platform::set_os_thread_name("a worker with a name longer than fifteen bytes");
    other = platform::thread_id();
  }).join();
  EXPECT_NE(other, 0u);
  // The ids are certain to differ because this thread was still alive while the other one ran; an
  // id may be reused once its thread has ended.
  EXPECT_NE(other, mine);
}

// A process started with a standard stream closed: the next file it opens
// would get that stream's number (POSIX) or handle value (Windows) and be
// read and written as the stream. The double plays the careless parent, then
// in its place the process started so, which holds a file open and reads its
// input.
TEST_F(PlatformFs, AStandardStreamClosedAtStartIsHeldSoThatNoFileTakesItsPlace) {
  using hook_double::escape;
  using ssap::testing::script;
  // The content is what would betray the mistake: if this file got the input stream's number, the
  // double would read "bait" as its input.
  platform::write_file(path("bait"), "bait");
  const std::string report = path("report");
  // The file has to be opened before the input is read, or it could not have taken the stream's
  // place yet.
  const std::string started_so = script({"hold-file " + escape(path("bait")), "read-stdin", "report " + escape(report)});
  // The inner script travels as one value within a line of the outer one, so it is escaped, and
  // the path inside it is thereby escaped twice. The stream is closed before the second start,
  // which then inherits the gap.
  const std::string parent = script({"close-stream 0", "set-env HOOK_DOUBLE_SCRIPT=" + escape(started_so), "run-in-place"});
  const std::string double_path = ssap::testing::hook_double_path();
  platform::ChildProcess child = platform::ChildProcess::start(
      {double_path, {double_path}, {{"HOOK_DOUBLE_SCRIPT", parent}}, platform::ChildStdio::Piped});
  child.take_stdin().close();
  // The report is read only after a clean end, so that an empty input is not confused with a run
  // that failed.
  ASSERT_EQ(child.wait(), 0u);
  EXPECT_EQ(ssap::testing::read_report(report).stdin_bytes, "") << "the null device holds the place";
}

}  // namespace
