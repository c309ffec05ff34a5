// The whole program against the hook double when a run stops early: the
// scenarios still running are abandoned, their hook tool is ended, and
// nothing they held outlives the process.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fixtures/sandbox_home.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/subprocess.h"
#include "tests/doubles/script.h"
#include "tests/support/hook_test_support.h"
#include "tests/support/platform/process_probe.h"
#include "tests/support/read_back.h"

namespace ssap::testing {
namespace {

enum class Abandoned { Surely, Maybe };

// Runs the program with `arguments` in a temporary directory of its own. The
// first run of the tool fails its scenario, whichever it is, with a message
// of a mebibyte (its output), which the program cannot get rid of before
// the test reads its standard output. Every later run reports, marks that
// it has begun, and would sleep for ten minutes before marking its end.
// With two workers the next scenario goes on while the first failure stops
// the run; when the stop writes that message (`Surely`), the test waits for
// that scenario's tool before it reads, so the tool is running when the run
// stops. `err` is what the program writes to stderr, exactly, or its start
// when it ends with ": ".
void expect_nothing_left_after_an_early_stop(const std::vector<std::string>& arguments, const std::string& err,
                                             Abandoned abandoned) {
  const SandboxHome scratch = SandboxHome::create();
  const std::string temp = platform::join_path(scratch.path(), "temp");
  platform::create_dirs(temp);
  const auto marker = [&scratch](const char* name) { return platform::join_path(scratch.path(), name); };
  const std::string first = marker("first"), report = marker("report"), started = marker("started"),
                    finished = marker("finished");

  std::vector<platform::EnvChange> env = {
      {tool_location_variable(), hook_double_path()},
      {runner_wrapper_variable(), std::nullopt},
      {"HOOK_DOUBLE_SCRIPT",
       script({"once " + hook_double::escape(first), "out <zor-live-auto-pick>", "flood 1048576", "exit 1", "later",
               "report " + hook_double::escape(report), "mkdir " + hook_double::escape(started), "sleep 600000",
               "mkdir " + hook_double::escape(finished)})},
      {"SCENARIO_ALLOW_UNSTABLE", "1"},
      {"SCENARIO_THREADS", std::nullopt}};
  for (const char* variable : {"TMPDIR", "TMP", "TEMP"}) env.push_back({variable, temp});
  const ChildRun run =
      run_child({sibling_executable("session-start-auto-pick"), arguments, env}, ChildStdout::Read, [&] {
        if (abandoned == Abandoned::Surely) {
          EXPECT_TRUE(appears(started)) << "the second run of the tool never began";
        }
      });

  EXPECT_EQ(run.status, 101u) << run.out.substr(0, 2000) << run.err;
  EXPECT_TRUE(stderr_as_expected(run.err, err)) << run.err;
  EXPECT_EQ(platform::file_kind(first), platform::FileKind::Directory) << "the tool never ran";
  if (platform::file_kind(started) != platform::FileKind::Missing) {
    EXPECT_FALSE(platform::process_is_running(read_report(report).pid)) << "the abandoned tool still runs";
  }
  EXPECT_EQ(platform::file_kind(finished), platform::FileKind::Missing);
  EXPECT_EQ(entries_of(temp), std::vector<std::string>{});
}

TEST(Runner, AFailFastStopEndsTheToolItAbandonsAndLeavesNothingInTheTemporaryDirectory) {
  expect_nothing_left_after_an_early_stop({"-Zunstable-options", "--fail-fast", "--test-threads", "2"}, "",
                                          Abandoned::Surely);
}

// The stop follows the first result at once here, so the next scenario may
// not have reached its tool.
TEST(Runner, AnOutputErrorStopLeavesNothingInTheTemporaryDirectory) {
  const std::string full_device = "/dev/full";
  if (platform::file_kind(full_device) == platform::FileKind::Missing) {
    GTEST_SKIP() << "no device that refuses every write here";
  }
  expect_nothing_left_after_an_early_stop({"--test-threads", "2", "--logfile", full_device},
                                          "warning: `--logfile` is deprecatederror: io error when listing tests: ",
                                          Abandoned::Maybe);
}

}  // namespace
}  // namespace ssap::testing
