#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/os_error.h"
#include "platform/path.h"
#include "platform/subprocess.h"
#include "tests/doubles/script.h"
#include "tests/support/hook_test_support.h"
#include "tests/support/platform/process_probe.h"
#include "tests/support/read_back.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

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

// A link to itself exists, yet the system can tell nothing of what it
// names: an error of its own, never taken for a missing entry or for the
// "already exists" of the mkdir before it.
TEST(PlatformPosix, AnEntryTheSystemCannotLookAtIsAnErrorNamingItsCall) {
  const ssap::testing::ScratchDir scratch;
  const std::string loop = platform::join_path(scratch.path(), "loop");
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  const std::string expected = "stat " + loop + ": " + platform::error_text(ELOOP);
  for (const auto& [what, call] : std::initializer_list<std::pair<const char*, void (*)(const std::string&)>>{
           {"file_kind", [](const std::string& path) { platform::file_kind(path); }},
           {"create_dirs", [](const std::string& path) { platform::create_dirs(platform::join_path(path, "inner")); }},
       }) {
    try {
      call(loop);
      ADD_FAILURE() << what << " succeeded";
    } catch (const platform::OsError& error) {
      EXPECT_TRUE(std::string(error.what()).starts_with(expected)) << what << ": " << error.what();
    }
  }
}

// The double takes its census first thing, as a fresh child: a parent that
// leaves it a descriptor and ignored signals, across an exec, shows in its
// report, which the tests of child processes read for finding nothing.
TEST(PlatformPosix, TheDoublesReportShowsWhatACarelessParentLeftIt) {
  const ssap::testing::ScratchDir directory;
  const std::string bait = directory.file("bait");
  const std::string report = directory.file("report");
  platform::write_file(bait, "x");
  using hook_double::escape;
  const std::string careless = ssap::testing::script(
      {"hold-file " + escape(bait), "ignore-signals",
       "set-env " + escape("HOOK_DOUBLE_SCRIPT=report " + escape(report) + "\n"), "run-in-place"});
  platform::ChildProcess parent = platform::ChildProcess::start({ssap::testing::hook_double_path(),
                                                                 {ssap::testing::hook_double_path()},
                                                                 {{"HOOK_DOUBLE_SCRIPT", careless}},
                                                                 platform::ChildStdio::Piped});
  parent.take_stdin().close();
  ASSERT_EQ(parent.wait(), 0u);
  const ssap::testing::DoubleReport seen = ssap::testing::read_report(report);
  ASSERT_EQ(seen.inherited.size(), 1u);
  EXPECT_TRUE(seen.inherited.front().ends_with("/bait")) << seen.inherited.front();
  EXPECT_EQ(seen.ignored_signals, (std::vector<std::string>{"SIGCHLD", "SIGPIPE"}));
}

// A shell on pipes and tied to this process leads a process group of its
// own, which kill() ends whole: the background child that the shell started
// (and named first thing) goes too, whether the shell still runs or wait()
// has seen it end while its child kept the output open.
TEST(PlatformPosix, KillingATiedChildEndsWhatItStartedAlsoOnceItHasEnded) {
  struct Case {
    const char* what;
    const char* script;
    std::optional<std::uint32_t> ended_with;  // when the shell ends by itself before kill()
  };
  for (const Case& c : {Case{"running", "sleep 1000 & echo $!; wait", std::nullopt},
                        Case{"ended", "sleep 1000 & echo $!; exit 3", 3u}}) {
    SCOPED_TRACE(c.what);
    platform::ChildProcess shell =
        platform::ChildProcess::start({"/bin/sh", {"-c", c.script}, {}, platform::ChildStdio::Piped,
                                       platform::ProgramLookup::Path, platform::ChildLifetime::TiedToThisProcess});
    shell.take_stdin().close();
    platform::PipeEnd out = shell.take_stdout();
    const auto child = static_cast<std::uint32_t>(std::stoul(ssap::testing::line_from(out)));
    if (c.ended_with) {
      EXPECT_EQ(shell.wait(), *c.ended_with);
    }
    ASSERT_TRUE(platform::process_is_running(child)) << "the probe does not see the shell's child";

    EXPECT_TRUE(shell.kill());
    EXPECT_EQ(shell.wait(), c.ended_with.value_or(ssap::testing::killed_status()));
    if (!platform::process_ends(child)) {
      ADD_FAILURE() << "the shell's child still runs";
      ::kill(static_cast<pid_t>(child), SIGKILL);
    }
  }
}

// A pipe end that something made non-blocking carries a child's input all
// the same: more than the pipe holds waits for room instead of failing, and a
// child that leaves without reading is still a reader gone, whether it left
// before the pipe filled or while the write waited.
TEST(PlatformPosix, ANonBlockingPipeToAChildTakesEveryByte) {
  const ssap::testing::ScratchDir directory;
  const std::string report = directory.file("report");
  std::string bytes;
  for (std::size_t i = 0; i < 1024 * 1024; ++i) bytes += static_cast<char>('!' + i % 89);
  const auto nonblocking_input = [](platform::ChildProcess& child) {
    platform::PipeEnd input = child.take_stdin();
    const int flags = ::fcntl(input.native(), F_GETFL);
    EXPECT_EQ(::fcntl(input.native(), F_SETFL, flags | O_NONBLOCK), 0);
    return input;
  };

  platform::ChildProcess reader = platform::ChildProcess::start(
      {ssap::testing::hook_double_path(),
       {},
       {{"HOOK_DOUBLE_SCRIPT", ssap::testing::script({"read-stdin", "report " + hook_double::escape(report)})}},
       platform::ChildStdio::Piped});
  platform::PipeEnd input = nonblocking_input(reader);
  EXPECT_TRUE(input.write_all(bytes));
  input.close();
  ASSERT_EQ(reader.wait(), 0u);
  EXPECT_TRUE(ssap::testing::read_report(report).stdin_bytes == bytes) << "the child's input differs";

  platform::ChildProcess leaver = platform::ChildProcess::start(
      {ssap::testing::hook_double_path(), {}, {{"HOOK_DOUBLE_SCRIPT", "exit 3\n"}}, platform::ChildStdio::Piped});
  platform::PipeEnd unread = nonblocking_input(leaver);
  EXPECT_FALSE(unread.write_all(bytes));
  EXPECT_EQ(leaver.wait(), 3u);
}

}  // namespace
