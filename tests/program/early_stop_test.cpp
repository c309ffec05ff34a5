// The whole program against the hook double when a run stops early: the
// scenarios still running are abandoned, and nothing they held outlives the
// process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/hook_command.h"
#include "fixtures/sandbox_home.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "tests/doubles/script.h"
#include "tests/support/hook_test_support.h"

namespace ssap::testing {
namespace {

std::vector<std::string> entries_of(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(dir))) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Runs the program with `arguments` in a temporary directory of its own. The
// first run of the tool fails its scenario (it prints the block where no
// envelope holds it, which every scenario refuses); every later run hangs
// until it is ended. With two workers, the next scenario is running the
// tool in a sandbox home of its own when the first failure stops the run.
// `err` is what the program writes to stderr, exactly, or its start when it
// ends with ": ".
void expect_nothing_left_after_an_early_stop(const std::vector<std::string>& arguments, const std::string& err) {
  const SandboxHome scratch = SandboxHome::create();
  const std::string temp = platform::join_path(scratch.path(), "temp");
  platform::create_dirs(temp);
  const std::string first = platform::join_path(scratch.path(), "first");

  HookCommand runner(sibling_executable("session-start-auto-pick"), arguments);
  runner.set_env(tool_location_variable(), hook_double_path())
      .remove_env(runner_wrapper_variable())
      .set_env("HOOK_DOUBLE_SCRIPT", script({"once " + hook_double::escape(first), "out <zor-live-auto-pick>"}))
      .set_env("SCENARIO_ALLOW_UNSTABLE", "1")
      .remove_env("SCENARIO_THREADS");
  for (const char* variable : {"TMPDIR", "TMP", "TEMP"}) runner.set_env(variable, temp);
  const CapturedOutput output = runner.run();

  EXPECT_EQ(output.status, 101u) << output.stdout_bytes.view() << output.stderr_bytes.view();
  if (err.ends_with(": ")) {
    EXPECT_TRUE(output.stderr_bytes.view().starts_with(err)) << output.stderr_bytes.view();
  } else {
    EXPECT_EQ(output.stderr_bytes.view(), err);
  }
  EXPECT_EQ(platform::file_kind(first), platform::FileKind::Directory) << "the tool never ran";
  EXPECT_EQ(entries_of(temp), std::vector<std::string>{});
}

TEST(Runner, AFailFastStopLeavesNothingInTheTemporaryDirectory) {
  expect_nothing_left_after_an_early_stop({"-Zunstable-options", "--fail-fast", "--test-threads", "2"}, "");
}

TEST(Runner, AnOutputErrorStopLeavesNothingInTheTemporaryDirectory) {
  const std::string full_device = "/dev/full";
  if (platform::file_kind(full_device) == platform::FileKind::Missing) {
    GTEST_SKIP() << "no device that refuses every write here";
  }
  expect_nothing_left_after_an_early_stop({"--test-threads", "2", "--logfile", full_device},
                                          "warning: `--logfile` is deprecatederror: io error when listing tests: ");
}

}  // namespace
}  // namespace ssap::testing
