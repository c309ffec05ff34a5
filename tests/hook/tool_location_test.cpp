// Finding the hook tool: the location variable, the runner's own directory
// (and the "deps" rule), the three failure messages and the runner wrapper.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "fixtures/hook_command.h"
#include "fixtures/sandbox_home.h"
#include "fixtures/tool_location.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "runner/abnormal_end.h"
#include "tests/doubles/script.h"
#include "tests/hook/hook_test_support.h"

namespace ssap::testing {
namespace {

std::string tool_file_name() { return "halvo" + std::string(platform::executable_suffix()); }

// Turns a failed lookup into its message text so that the tests can compare it. A lookup that
// unexpectedly succeeds yields "(located)", which shows up as a mismatch.
std::string failure_locating(const std::optional<std::string>& runner) {
  try {
    locate_hook_tool(runner);
  } catch (const AbnormalEnd& end) {
    return end.message();
  }
  return "(located)";
}

// Clears every location variable and the wrapper for one test.
class ToolLocation : public ::testing::Test {
 protected:
  ToolLocation() {
    for (const std::string& name : platform::env_names()) {
      // Every variable with the prefix has to go, not just the tool's own: the failure message
      // lists the names of the others, so one left over from the build would change the text that
      // UnsetVariableMessages expects.
      if (name.starts_with(TOOL_VARIABLE_PREFIX)) cleared_.emplace_back(name).remove();
    }
    wrapper_.remove();
  }

  // A list constructs each guard in place and never moves it as more are added, which a growing
  // vector would have to do.
  std::list<ScopedEnv> cleared_;
  ScopedEnv wrapper_{runner_wrapper_variable()};
  SandboxHome build_ = SandboxHome::create();
};

TEST_F(ToolLocation, NamesOfTheVariables) {
  EXPECT_EQ(tool_location_variable(), "BUILD_EXE_halvo");
  const std::string wrapper = runner_wrapper_variable();
  // The project builds for x86-64 Linux and Windows.
  EXPECT_TRUE(wrapper == "BUILD_RUNNER_X86_64_LINUX" || wrapper == "BUILD_RUNNER_X86_64_WINDOWS") << wrapper;
}

TEST_F(ToolLocation, VariableValueIsTakenUnchanged) {
  // The blank in the name shows that the location is one whole path, unlike the wrapper's value,
  // which is split at blanks.
  const std::string tool = platform::join_path(build_.path(), "my tool");
  platform::write_file(tool, "");
  ScopedEnv location(tool_location_variable());
  location.set(tool);
  // The directory "elsewhere" is never created, so only the variable can lead to the tool.
  const ToolLaunch launch = locate_hook_tool(platform::join_path(build_.path(), "elsewhere/runner"));
  EXPECT_EQ(launch.program, tool);
  EXPECT_TRUE(launch.arguments.empty());
}

TEST_F(ToolLocation, BesideTheRunnerOrAboveItsDepsDirectory) {
  const std::string deps = platform::join_path(build_.path(), "deps");
  // The name begins with "deps", so a lookup that compared only the prefix would skip this
  // directory too. It would then return the copy in the build directory instead of the one here,
  // and the last check would fail.
  const std::string deps2 = platform::join_path(build_.path(), "deps2");
  platform::create_dirs(deps);
  platform::create_dirs(deps2);
  platform::write_file(platform::join_path(build_.path(), tool_file_name()), "");
  platform::write_file(platform::join_path(deps2, tool_file_name()), "");

  // There is no tool in "deps" itself, and no runner file exists either: the path's text is enough
  // for the lookup.
  EXPECT_EQ(locate_hook_tool(platform::join_path(deps, "runner")).program,
            platform::join_path(build_.path(), tool_file_name()));
  EXPECT_EQ(locate_hook_tool(platform::join_path(build_.path(), "runner")).program,
            platform::join_path(build_.path(), tool_file_name()));
  EXPECT_EQ(locate_hook_tool(platform::join_path(deps2, "runner")).program,
            platform::join_path(deps2, tool_file_name()))
      << "only a directory named exactly deps is skipped";
}

TEST_F(ToolLocation, UnsetVariableMessages) {
  const std::string runner = platform::join_path(build_.path(), "runner");
  // The build directory is still empty and no other location variable is set, so the help text has
  // no names to offer and gives the general advice.
  EXPECT_EQ(failure_locating(runner),
            "`BUILD_EXE_halvo` is unset\nhelp: if this is running within a unit test, move it to an integration "
            "test to gain access to `BUILD_EXE_halvo`");
  EXPECT_EQ(failure_locating(std::nullopt), failure_locating(runner))
      << "an unknown runner path counts as nothing found";

  // These come after the checks above because their presence changes the help text. It shows the
  // names without the prefix, so BUILD_EXE_alpha becomes "alpha", and the paths they hold need not
  // exist.
  ScopedEnv other("BUILD_EXE_alpha");
  ScopedEnv another("BUILD_EXE_beta");
  other.set("/x/alpha");
  another.set("/x/beta");
  EXPECT_EQ(failure_locating(runner), "`BUILD_EXE_halvo` is unset\nhelp: available binary names are \"alpha\", \"beta\"");
}

TEST_F(ToolLocation, PathMustNameAFile) {
  ScopedEnv location(tool_location_variable());
  const std::string missing = platform::join_path(build_.path(), "missing");
  location.set(missing);
  // Without a runner path, the variable is the only source, so the failure must concern the path
  // it holds.
  const std::string message = failure_locating(std::nullopt);
  EXPECT_TRUE(message.starts_with("halvo binary must be built: ")) << message;
  EXPECT_NE(message.find(missing), std::string::npos) << message;

  // The build directory exists but is not a file, so existence alone is not enough.
  location.set(build_.path());
  const std::string directory_message = failure_locating(std::nullopt);
  EXPECT_TRUE(directory_message.starts_with("halvo binary must be built: ")) << directory_message;
  EXPECT_NE(directory_message.find(build_.path()), std::string::npos) << directory_message;

  // A directory where the runner expects the tool is found, then refused.
  platform::create_dirs(platform::join_path(build_.path(), tool_file_name()));
  // With the variable gone, the search falls to the runner's directory, where the directory just
  // made has the tool's name.
  location.remove();
  const std::string beside_message = failure_locating(platform::join_path(build_.path(), "runner"));
  EXPECT_TRUE(beside_message.starts_with("halvo binary must be built: ")) << beside_message;
}

TEST_F(ToolLocation, WrapperIsSplitAtEveryBlank) {
  ScopedEnv location(tool_location_variable());
  const std::string tool = platform::join_path(build_.path(), "tool");
  platform::write_file(tool, "");
  location.set(tool);

  // Two blanks in a row enclose an empty argument, and quotes neither group words nor disappear.
  // The first piece becomes the program, the rest its arguments, and the tool's path comes last.
  wrapper_.set("wrap  -x \"quoted arg\"");
  ToolLaunch launch = locate_hook_tool(std::nullopt);
  EXPECT_EQ(launch.program, "wrap");
  EXPECT_EQ(launch.arguments, (std::vector<std::string>{"", "-x", "\"quoted", "arg\"", tool}));

  // Set but empty still counts as a wrapper: splitting gives one empty piece, which becomes the
  // program, and the tool moves to the arguments.
  wrapper_.set("");
  launch = locate_hook_tool(std::nullopt);
  EXPECT_EQ(launch.program, "");
  EXPECT_EQ(launch.arguments, std::vector<std::string>{tool});

  wrapper_.set_not_text();
  launch = locate_hook_tool(std::nullopt);
  EXPECT_EQ(launch.program, tool) << "a wrapper that is not text is not used";
}

TEST_F(ToolLocation, WrapperRunsTheToolThroughIt) {
  SandboxHome home = SandboxHome::create();
  const std::string report_path = platform::join_path(build_.path(), "report");
  // The double stands on both sides here, as the wrapper and as the tool's path. It writes the
  // arguments it was started with to the report.
  DoubleAsTool tool(script({"report " + hook_double::escape(report_path)}));
  const std::string wrapper = hook_double_path() + " --wrapped  x";
  wrapper_.set(wrapper);
  // The first blank must be the one right after the double's path; an earlier one would cut the
  // path itself in two.
  ASSERT_EQ(wrapper.find(' '), hook_double_path().size()) << "the test needs a path without blanks";
  hook_command(home.path()).run();
  EXPECT_EQ(read_report(report_path).arguments,
            (std::vector<std::string>{hook_double_path(), "--wrapped", "", "x", hook_double_path(),
                                      "plugin-session-start"}));
}

TEST_F(ToolLocation, EmptyWrapperFailsTheRun) {
  SandboxHome home = SandboxHome::create();
  // The tool can be located, so the failure has to come from starting the empty program.
  DoubleAsTool tool("");
  wrapper_.set("");
  try {
    hook_command(home.path()).set_stdin("x").run();
    FAIL() << "a run with an empty program succeeded";
  } catch (const AbnormalEnd& end) {
    // The message names the tool and its subcommand, not the wrapper that could not be started.
    EXPECT_TRUE(end.message().starts_with("failed to run halvo plugin-session-start: ")) << end.message();
  }
}

}  // namespace
}  // namespace ssap::testing
