// HookCommand and hook_command end to end through the hook double: the
// environment, arguments, directory and input the tool gets, and what the
// run captures whatever the tool does.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/hook_command.h"
#include "fixtures/sandbox_home.h"
#include "platform/os_error.h"
#include "platform/system.h"
#include "runner/abnormal_end.h"
#include "tests/doubles/script.h"
#include "tests/hook/hook_test_support.h"

namespace ssap::testing {
namespace {

using hook_double::escape;

// Gives each test a scratch directory and a report file in it. A script that includes
// report_line() makes the double write down what it was given, and report() reads that back once
// the run is over.
class HookRun : public ::testing::Test {
 protected:
  // The path is escaped because the script has escapes of its own, and a Windows path is full of
  // backslashes.
  std::string report_line() const { return "report " + escape(report_path_); }
  DoubleReport report() const { return read_report(report_path_); }

  SandboxHome scratch_ = SandboxHome::create();
  // Built from scratch_, so it must stay declared after it: members are initialised in the order
  // of their declaration.
  const std::string report_path_ = platform::join_path(scratch_.path(), "report");
};

TEST_F(HookRun, ToolSeesThePinnedEnvironment) {
  SandboxHome home = SandboxHome::create();
  ScopedEnv handoff("HALVO_HANDOFF_CHILD");
  ScopedEnv guard("ZOR_TRAMPOLINE_GUARD");
  ScopedEnv commune("HALVO_ECHO_COMMUNE");
  ScopedEnv skip("HALVO_SKIP_RESUME");
  ScopedEnv team("ZOREVA_CODE_TEAM_NAME");
  ScopedEnv passed("SSAP_T_PASSED");
  ScopedEnv zor_home("ZOR_HOME");
  // These five are set in the test's own environment first, so that their absence in the tool
  // shows a removal and not that they were never there.
  for (const ScopedEnv* variable : {&handoff, &guard, &commune, &skip, &team}) variable->set("outer");
  passed.set("through");
  zor_home.set("somewhere else");
  // Must stay alive during the run, as it puts the double in the place of the tool that
  // hook_command starts.
  DoubleAsTool tool(script({"read-stdin", report_line()}));

  const CapturedOutput output = hook_command(home.path()).set_env("HALVO_HANDOFF_CHILD", "1").run();

  EXPECT_EQ(output.status, 0u);
  const DoubleReport seen = report();
  EXPECT_EQ(seen.arguments, (std::vector<std::string>{hook_double_path(), "plugin-session-start"}));
  EXPECT_EQ(seen.cwd, platform::current_dir());
  EXPECT_EQ(seen.stdin_bytes, "") << "without a payload the tool sees an empty input";
  EXPECT_EQ(seen.env("ZOR_HOME"), home.path());
  EXPECT_EQ(seen.env("HOME"), home.path());
  EXPECT_EQ(seen.env("USERPROFILE"), home.path());
  EXPECT_EQ(seen.env("HALVO_HANDOFF_CHILD"), "1") << "set after the table's removal, the setting wins";
  for (const char* name : {"ZOR_TRAMPOLINE_GUARD", "HALVO_ECHO_COMMUNE", "HALVO_SKIP_RESUME", "ZOREVA_CODE_TEAM_NAME"}) {
    EXPECT_EQ(seen.env(name), std::nullopt) << name;
  }
  // A variable the command does not mention is inherited, so the tool's environment is the
  // runner's with changes and not an empty one.
  EXPECT_EQ(seen.env("SSAP_T_PASSED"), "through");
  EXPECT_EQ(platform::env_get("HALVO_HANDOFF_CHILD"), "outer") << "the runner's own environment is untouched";
}

TEST_F(HookRun, LaterChangesReplaceEarlierOnesUnderThePlatformsNameRule) {
  HookCommand command("program", {});
  // A name keeps the place of its first change and takes the value of its last. HOME, GONE and
  // KEPT thus stay at 0, 1 and 2: GONE ends as "back", and KEPT ends as a removal, held as an
  // entry without a value.
  command.set_env("HOME", "a").remove_env("GONE").set_env("GONE", "back").set_env("KEPT", "1").remove_env("KEPT");
  // Where case is ignored this replaces entry 0, its spelling included. Elsewhere it is a fourth
  // entry and HOME keeps "a".
  command.set_env("home", "lower");
  const auto& changes = command.env_changes();
  if (env_names_ignore_case()) {
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].name, "home");
    EXPECT_EQ(changes[0].value, "lower");
  } else {
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].value, "a");
    EXPECT_EQ(changes[3].name, "home");
  }
  EXPECT_EQ(changes[1].name, "GONE");
  EXPECT_EQ(changes[1].value, "back");
  EXPECT_EQ(changes[2].name, "KEPT");
  EXPECT_EQ(changes[2].value, std::nullopt);

  // End to end: the table's HOME, set again in lower case.
  SandboxHome home = SandboxHome::create();
  DoubleAsTool tool(script({report_line()}));
  hook_command(home.path()).set_env("home", "lower").run();
  const DoubleReport seen = report();
  EXPECT_EQ(seen.env("home"), "lower");
  // Where case is ignored the tool sees one variable, now spelled "home", and the report finds
  // nothing under the old spelling. Elsewhere both exist side by side.
  EXPECT_EQ(seen.env("HOME"), env_names_ignore_case() ? std::nullopt : std::optional<std::string>(home.path()));
}

TEST_F(HookRun, PayloadArrivesByteForByteAndTheCommandKeepsItsCopy) {
  // The explicit length is needed because the text holds a NUL, at which a plain literal would
  // end. The line end and the invalid UTF-8 bytes would show a conversion on the way.
  std::string payload = std::string("{\"a\":1}\r\n\0\x1a\xff\xfe tail", 17);
  payload += std::string(3 * 1024 * 1024, 'p');  // more than a pipe holds
  DoubleAsTool tool(script({"read-stdin", report_line()}));
  HookCommand command(hook_double_path(), {});
  // The second call replaces the first payload; nothing is appended.
  command.set_stdin("replaced").set_stdin(payload);
  command.run();
  EXPECT_EQ(report().stdin_bytes, payload);
  EXPECT_EQ(command.stdin_payload(), payload);
}

TEST_F(HookRun, OutputsAndStatusAreCapturedUnchanged) {
  DoubleAsTool tool(script({"out line\\r\\n\\xff\\xc0\\xaf\\x00", "err warn\\n", "out tail", "exit 1"}));
  const CapturedOutput output = HookCommand(hook_double_path(), {}).set_stdin("x").run();
  EXPECT_EQ(output.status, 1u);
  EXPECT_FALSE(output.success());
  // Both "out" lines arrive joined, since the double adds no line end of its own. The length 14
  // counts 4 + 2 + 3 + 1 + 4 bytes and keeps the NUL.
  EXPECT_EQ(output.stdout_bytes.view(), std::string("line\r\n\xff\xc0\xaf\0tail", 14));
  EXPECT_EQ(output.stderr_bytes.view(), "warn\n");
  EXPECT_EQ(exit_status_text(output.status), "ExitStatus(ExitStatus(1))");
  // The status is printed as an unsigned number, so a value with its top bit set does not turn
  // negative.
  EXPECT_EQ(exit_status_text(0xC0000005u), "ExitStatus(ExitStatus(3221225477))");
}

TEST_F(HookRun, FloodsOnBothStreamsBeforeReadingStdinAreCapturedWhole) {
  constexpr std::size_t kFlood = 64 * 1024 * 1024;
  const std::string payload(1024 * 1024, 'i');
  // The tool fills both outputs before it touches its input. A run that wrote the whole payload
  // first, or read one stream to its end before the other, would block for ever against full
  // pipes.
  DoubleAsTool tool(script({"flood " + std::to_string(kFlood), "read-stdin", report_line()}));
  const CapturedOutput output = HookCommand(hook_double_path(), {}).set_stdin(payload).run();
  EXPECT_EQ(output.status, 0u);
  // Compared inside EXPECT_TRUE so that a failure prints the size and not 64 MiB of text.
  EXPECT_TRUE(output.stdout_bytes.view() == hook_double::alphabet_run('a', kFlood))
      << "stdout holds " << output.stdout_bytes.size();
  EXPECT_TRUE(output.stderr_bytes.view() == hook_double::alphabet_run('A', kFlood))
      << "stderr holds " << output.stderr_bytes.size();
  EXPECT_TRUE(report().stdin_bytes == payload);
}

TEST_F(HookRun, ToolThatExitsWithoutReadingItsInput) {
  DoubleAsTool tool(script({"out early", "exit 7"}));
  const CapturedOutput output =
      HookCommand(hook_double_path(), {}).set_stdin(std::string(4 * 1024 * 1024, 'x')).run();
  EXPECT_EQ(output.status, 7u);
  EXPECT_EQ(output.stdout_bytes.view(), "early");
}

TEST_F(HookRun, RunEndsOnlyWhenABackgroundProcessClosesStdout) {
  // The tool itself exits at once, but the process it leaves behind still holds stdout and writes
  // "lingered" later. The joined text shows that the run waits for the end of the stream and not
  // just for the exit.
  DoubleAsTool tool(script({"out first,", "linger 1500", "exit 0"}));
  const CapturedOutput output = HookCommand(hook_double_path(), {}).set_stdin("x").run();
  EXPECT_EQ(output.status, 0u);
  EXPECT_EQ(output.stdout_bytes.view(), "first,lingered");
}

TEST_F(HookRun, CrashIsAStatusNotAFailure) {
  DoubleAsTool tool(script({"out before", "crash"}));
  const CapturedOutput output = HookCommand(hook_double_path(), {}).set_stdin("x").run();
  // On POSIX a death by signal is reported as 128 plus the signal's number, here 11; Windows gives
  // the exception code itself.
  EXPECT_EQ(output.status, platform::executable_suffix() == ".exe" ? 0xC0000005u : 139u);
  EXPECT_EQ(output.stdout_bytes.view(), "before");
}

TEST_F(HookRun, ProgramThatCannotStartEndsTheScenario) {
  // Lies in the fresh scratch directory and is never created, so the start is sure to fail.
  const std::string missing = platform::join_path(scratch_.path(), "missing");
  try {
    HookCommand(missing, {"plugin-session-start"}).set_stdin("x").run();
    FAIL() << "the run of a missing program succeeded";
  } catch (const AbnormalEnd& end) {
    EXPECT_TRUE(end.message().starts_with("failed to run halvo plugin-session-start: ")) << end.message();
    EXPECT_NE(end.message().find(missing), std::string::npos) << end.message();
  }
}

// The tool is still writing when the wait fails: the scenario ends with the
// wait's error once the readers are done, and what they read has somewhere
// to go until then (the address sanitizer watches that).
TEST_F(HookRun, FailedWaitEndsTheScenarioAfterItsReaders) {
  DoubleAsTool tool(script({"out early", "err early", "sleep 1000", "out late", "err late"}));
  const platform::OsError refused("waitpid", 10);
  HookCommand command(hook_double_path(), {});
  try {
    // Takes the place of the real wait and throws at once. The return type must be written out,
    // because a lambda that only throws would otherwise be deduced to return void.
    command.run([&refused](platform::ChildProcess&) -> std::uint32_t { throw refused; });
    FAIL() << "the run succeeded without a wait";
  } catch (const AbnormalEnd& end) {
    // The system error's text is kept whole after the fixed start, so the cause stays readable in
    // the scenario's failure.
    EXPECT_EQ(end.message(), std::string("failed to run halvo plugin-session-start: ") + refused.what());
  }
}

}  // namespace
}  // namespace ssap::testing
