// The program under settings that its user chooses: a tool path without a
// directory, a worker stack too small to run on, and few descriptors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/subprocess.h"
#include "tests/doubles/script.h"
#include "tests/support/hook_test_support.h"
#include "tests/support/platform/nested_dirs.h"
#include "tests/support/read_back.h"
#include "tests/support/runner_settings.h"
#include "tests/support/scratch_dir.h"

namespace ssap::testing {
namespace {

// Runs `arguments` (the program first) with `env` applied to this process's
// environment, the runner's own variables cleared first.
ChildRun run(std::vector<std::string> arguments, std::vector<platform::EnvChange> env) {
  std::vector<platform::EnvChange> changes = runner_settings_cleared();
  changes.push_back({runner_wrapper_variable(), std::nullopt});
  changes.insert(changes.end(), env.begin(), env.end());
  const std::string program = arguments.front();
  arguments.erase(arguments.begin());
  return run_child({program, std::move(arguments), changes});
}

std::string runner_path() { return sibling_executable("session-start-auto-pick"); }

// The hook double, started in `work`, starts the program there. The tool's
// path names `halvo` in `work`, a copy of the double that reports; a copy of
// the reference tool is on PATH, and another sits beside the program, where
// Windows would search first: had either run, there would be no report.
TEST(UserSettings, AToolPathWithoutADirectoryIsTheFileInTheWorkingDirectory) {
  const ScratchDir scratch;
  const std::string work = scratch.file("work");
  const std::string commands = scratch.file("commands");
  const std::string report = scratch.file("report");
  platform::create_dirs(work);
  platform::create_dirs(commands);
  const std::string tool_name = "halvo" + std::string(platform::executable_suffix());
  copy_executable(hook_double_path(), work, "halvo");
  copy_executable(halvo_path(), commands, "halvo");
  ASSERT_EQ(platform::file_kind(halvo_path()), platform::FileKind::File) << "no reference tool beside the program";

  const std::string tool_script = script({"report " + hook_double::escape(report)});
  const ChildRun finished =
      run({hook_double_path(), runner_path(), "--test-threads", "1"},
          {{tool_location_variable(), tool_name},
           {"PATH", commands},
           {"HOOK_DOUBLE_SCRIPT",
            script({"chdir " + hook_double::escape(work),
                    "set-env " + hook_double::escape("HOOK_DOUBLE_SCRIPT=" + tool_script), "run-in-place"})}});
  ASSERT_NE(platform::file_kind(report), platform::FileKind::Missing)
      << "the tool in the working directory never ran\n" << finished.out << finished.err;
  EXPECT_EQ(read_report(report).arguments, (std::vector<std::string>{tool_name, "plugin-session-start"}));
}

// A value that no build could run on is raised to one that every build can,
// whether the scenarios pass or fail with a stack trace.
TEST(UserSettings, ATinyMinimumStackRunsTheFourScenarios) {
  struct Case {
    std::vector<platform::EnvChange> env;
    std::string summary;
  };
  const Case cases[] = {
      {{{tool_location_variable(), halvo_path()}}, "test result: ok. 4 passed; 0 failed;"},
      {{{tool_location_variable(), hook_double_path()},
        {"HOOK_DOUBLE_SCRIPT", script({"out <zor-live-auto-pick>", "err <zor-live-auto-pick>", "exit 3"})},
        {"SCENARIO_BACKTRACE", "1"}},
       "test result: FAILED. 0 passed; 4 failed;"},
  };
  for (const Case& c : cases) {
    std::vector<platform::EnvChange> env = c.env;
    env.push_back({"SCENARIO_MIN_STACK", "1"});
    const ChildRun finished = run({runner_path()}, env);
    EXPECT_EQ(finished.status, c.summary.starts_with("test result: ok.") ? 0u : 101u) << finished.out << finished.err;
    EXPECT_NE(finished.out.find(c.summary), std::string::npos) << finished.out << finished.err;
  }
}

// A tool that nests directories in its home deeper than a recursion
// through them survives at the stack floor, or than a small limit allows
// descriptors held one per level: every home goes and the run reports in
// full. The tool prints nothing, which passes the three scenarios that
// expect no pick.
TEST(UserSettings, HomesNestedPastTheStackFloorOrTheDescriptorLimitAreDeleted) {
  struct Case {
    const char* what;
    std::size_t levels;
    std::vector<std::string> parent_actions;
    std::vector<platform::EnvChange> env;
  };
  const Case cases[] = {
      {"stack floor", std::min<std::size_t>(platform::deep_nesting(), 5000), {}, {{"SCENARIO_MIN_STACK", "1"}}},
      {"64 descriptors", 200, {"limit-files 64"}, {}},
  };
  for (const Case& c : cases) {
    const ScratchDir scratch;
    const std::string temp = scratch.file("temp");
    platform::create_dirs(temp);
    std::string parent;
    for (const std::string& action : c.parent_actions) parent += action + "\n";
    parent += script({"set-env " + hook_double::escape("HOOK_DOUBLE_SCRIPT=nest " + std::to_string(c.levels)),
                      "run-in-place"});
    std::vector<platform::EnvChange> env = c.env;
    env.push_back({tool_location_variable(), hook_double_path()});
    env.push_back({"HOOK_DOUBLE_SCRIPT", parent});
    for (const char* variable : {"TMPDIR", "TMP", "TEMP"}) env.push_back({variable, temp});
    const ChildRun finished =
        run({hook_double_path(), runner_path(), "--skip", "emits_auto_pick_on_clean_startup"}, env);
    EXPECT_EQ(finished.status, 0u) << c.what << "\n" << finished.out << finished.err;
    EXPECT_NE(finished.out.find("test result: ok. 3 passed; 0 failed;"), std::string::npos)
        << c.what << "\n" << finished.out << finished.err;
    EXPECT_EQ(entries_of(temp), std::vector<std::string>{}) << c.what;
  }
}

}  // namespace
}  // namespace ssap::testing
