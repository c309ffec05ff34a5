// Child processes on pipes, through the hook double: what the child gets
// (arguments, environment, nothing else of ours) and what comes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/fs.h"
#include "platform/os_error.h"
#include "platform/path.h"
#include "platform/subprocess.h"
#include "tests/doubles/script.h"
#include "tests/support/hook_test_support.h"
#include "tests/support/platform/careless_parent.h"
#include "tests/support/platform/handle_census.h"
#include "tests/support/scratch_dir.h"

namespace ssap::testing {
namespace {

// A process object that was moved from would have no child left to wait for,
// and a wait on its behalf could reap any child of this process.
static_assert(!std::is_move_constructible_v<platform::ChildProcess> &&
              !std::is_move_assignable_v<platform::ChildProcess>);

// Runs the double with `script`, its arguments and environment changes, and
// returns what it reported.
DoubleReport run_double(const std::string& program, std::vector<std::string> arguments,
                        std::vector<platform::EnvChange> changes, std::string_view actions) {
  // The double writes its report into a directory of this call's own, so several children of one
  // test never share a report file.
  const ScratchDir directory;
  const std::string report_path = platform::join_path(directory.path(), "report");
  // The script goes in front of the caller's changes, and later changes win, so a caller that
  // passes HOOK_DOUBLE_SCRIPT itself would replace it and get no report. The actions are joined to
  // the report line as they stand: a non-empty `actions` must end with a newline, as "exit 1\n"
  // does.
  changes.insert(changes.begin(),
                 {"HOOK_DOUBLE_SCRIPT", std::string(actions) + "report " + hook_double::escape(report_path) + "\n"});
  platform::ChildProcess child =
      platform::ChildProcess::start({program, std::move(arguments), std::move(changes), platform::ChildStdio::Piped});
  // End of input has to come before the wait: a script that reads its stdin would otherwise never
  // finish, and neither would this call.
  child.take_stdin().close();
  // The child must have ended before its report is read, or the file could be absent or half
  // written. EXPECT is used because gtest's ASSERT macros return without a value, which a function
  // with a result does not allow.
  EXPECT_EQ(child.wait(), 0u);
  return read_report(report_path);
}

TEST(ChildProcess, ArgumentsArriveExactly) {
  // These are the cases that go wrong where arguments are joined into one command line, as on
  // Windows: blanks, an empty argument, quotes, and backslashes before a quote or at the end,
  // where a single one could swallow the closing quote. The bytes above 0x7F are UTF-8.
  const std::vector<std::string> arguments = {
      "plain",      "two words",     "",          "quote\"inside", "\"", "trailing backslash\\",
      "a\\\\b",     "\\\"mixed\\\\\"", "tab\there", "line\nfeed",   "caf\xC3\xA9 \xE2\x82\xAC",
      "\\\\server\\share\\", "ends with blank ", "-x=y"};
  const DoubleReport report = run_double(hook_double_path(), arguments, {}, "");
  // The report also holds the program's own name in front, so 14 arguments give 15 entries. This
  // is an ASSERT because front() and begin() + 1 below need at least one entry.
  ASSERT_EQ(report.arguments.size(), arguments.size() + 1);
  EXPECT_EQ(report.arguments.front(), hook_double_path());
  EXPECT_EQ(std::vector<std::string>(report.arguments.begin() + 1, report.arguments.end()), arguments);
  // The start names no working directory, so the child is expected in this process's own.
  EXPECT_EQ(report.cwd, platform::current_dir());
}

TEST(ChildProcess, ProgramPathWithBlanksArrivesExactly) {
  const ScratchDir directory;
  const std::string folder = platform::join_path(directory.path(), "with blank");
  platform::create_dirs(folder);
  const std::string program =
      platform::join_path(folder, "hook double" + std::string(platform::executable_suffix()));
  // Running a copy puts the blanks into the program path itself, in the folder as well as in the
  // file name.
  std::filesystem::copy_file(std::filesystem::u8path(hook_double_path()), std::filesystem::u8path(program));
  const DoubleReport report = run_double(program, {"x"}, {}, "");
  // A path split at a blank would show here as a shorter first entry and extra arguments behind
  // it.
  EXPECT_EQ(report.arguments, (std::vector<std::string>{program, "x"}));
}

TEST(ChildProcess, EnvironmentIsOursWithTheChangesApplied) {
  ScopedEnv passed("SSAP_T_PASSED");
  ScopedEnv removed("SSAP_T_REMOVED");
  ScopedEnv replaced("SSAP_T_REPLACED");
  // The value holds an "=" of its own, so it survives only if name and value are split at the
  // first one.
  passed.set("through = unchanged");
  removed.set("x");
  replaced.set("old");
  // Changes apply in order and nullopt removes. For a name given twice the last entry decides: "1"
  // then nullopt leaves nothing, nullopt then "2" leaves "2".
  const DoubleReport report = run_double(hook_double_path(), {},
                                         {{"SSAP_T_REMOVED", std::nullopt},
                                          {"SSAP_T_REPLACED", "new"},
                                          {"SSAP_T_NEW", "n\xC3\xA9w"},
                                          {"SSAP_T_SET_THEN_REMOVED", "1"},
                                          {"SSAP_T_SET_THEN_REMOVED", std::nullopt},
                                          {"SSAP_T_REMOVED_THEN_SET", std::nullopt},
                                          {"SSAP_T_REMOVED_THEN_SET", "2"}},
                                         "");
  EXPECT_EQ(report.env("SSAP_T_PASSED"), "through = unchanged");
  EXPECT_EQ(report.env("SSAP_T_REMOVED"), std::nullopt);
  EXPECT_EQ(report.env("SSAP_T_REPLACED"), "new");
  EXPECT_EQ(report.env("SSAP_T_NEW"), "n\xC3\xA9w");
  EXPECT_EQ(report.env("SSAP_T_SET_THEN_REMOVED"), std::nullopt);
  EXPECT_EQ(report.env("SSAP_T_REMOVED_THEN_SET"), "2");
}

TEST(ChildProcess, EnvironmentNamesCompareAsThePlatformCompares) {
  ScopedEnv upper("SSAP_T_CASE");
  upper.set("upper");
  const DoubleReport report = run_double(hook_double_path(), {}, {{"ssap_t_case", "lower"}}, "");
  if (env_names_ignore_case()) {
    // One variable, spelled as the change spells it.
    EXPECT_EQ(report.env("ssap_t_case"), "lower");
    // The report looks names up by exact spelling even here, so this shows that the old spelling
    // is gone and not merely that the value changed.
    EXPECT_EQ(report.env("SSAP_T_CASE"), std::nullopt);
  } else {
    // Where case counts, the change adds a second variable and leaves the inherited one as it was.
    EXPECT_EQ(report.env("ssap_t_case"), "lower");
    EXPECT_EQ(report.env("SSAP_T_CASE"), "upper");
  }
}

TEST(ChildProcess, InheritsNothingButItsThreeStreams) {
  const ScratchDir directory;
  const std::string bait_path = platform::join_path(directory.path(), "bait");
  platform::write_file(bait_path, "held open without close-on-exec");
  const platform::CarelessFile bait(bait_path);
  // Another child's pipes are open in this process at the same time.
  platform::ChildProcess other = platform::ChildProcess::start(
      {hook_double_path(), {}, {{"HOOK_DOUBLE_SCRIPT", "read-stdin\n"}}, platform::ChildStdio::Piped});

  // The other child reads until its input ends, so it is alive and its pipes are open here
  // throughout this run.
  const DoubleReport report = run_double(hook_double_path(), {}, {}, "");
  EXPECT_EQ(report.inherited, std::vector<std::string>{});

  other.take_stdin().close();
  EXPECT_EQ(other.wait(), 0u);
}

TEST(ChildProcess, StartsWithTheSignalsThatItsParentIgnoresAtTheirDefaults) {
  const ScratchDir directory;
  const std::string report_path = platform::join_path(directory.path(), "report");
  // An optional lets the ignoring end in the middle of the test: it must cover the start, yet be
  // over before the wait.
  std::optional<platform::InheritedSignalsIgnored> careless(std::in_place);
  platform::ChildProcess child = platform::ChildProcess::start(
      {hook_double_path(),
       {},
       {{"HOOK_DOUBLE_SCRIPT", "read-stdin\nreport " + hook_double::escape(report_path) + "\n"}},
       platform::ChildStdio::Piped});
  // The child cannot end before its input does, so the system does not reap
  // it on our behalf while the ended-child signal is ignored here.
  careless.reset();
  child.take_stdin().close();
  EXPECT_EQ(child.wait(), 0u);
  // On POSIX an ignored signal stays ignored across exec, so the list is empty only if the start
  // restores the defaults.
  EXPECT_EQ(read_report(report_path).ignored_signals, std::vector<std::string>{});
}

TEST(ChildProcess, ExitCodesComeBackAsTheSystemReportsThem) {
  const struct {
    std::string actions;
    std::uint32_t status;
  } cases[] = {
      {"", 0},
      {"exit 1\n", 1},
      {"exit 101\n", 101},
      {"exit 255\n", 255},
      {"crash\n", platform::CRASH_EXIT_STATUS},
  };
  for (const auto& c : cases) {
    platform::ChildProcess child = platform::ChildProcess::start(
        {hook_double_path(), {}, {{"HOOK_DOUBLE_SCRIPT", c.actions}}, platform::ChildStdio::Piped});
    EXPECT_EQ(child.wait(), c.status) << c.actions;
    // A POSIX system hands out a child's status once, so the second answer has to come from what
    // the first wait kept.
    EXPECT_EQ(child.wait(), c.status) << "a second wait gives the same code";
  }
}

TEST(ChildProcess, WritingToAChildThatLeftIsNoSignalButFalse) {
  platform::ChildProcess child = platform::ChildProcess::start(
      {hook_double_path(), {}, {{"HOOK_DOUBLE_SCRIPT", "exit 3\n"}}, platform::ChildStdio::Piped});
  platform::PipeEnd in = child.take_stdin();
  // Waiting first makes sure the reader is gone before anything is written. On POSIX such a write
  // raises SIGPIPE, which by default would end this test process instead of failing the test.
  EXPECT_EQ(child.wait(), 3u);
  // More than any pipe holds: the write meets the closed end for certain.
  EXPECT_FALSE(in.write_all(std::string(8 * 1024 * 1024, 'x')));
  // This process is still here, and its pipes still work.
  EXPECT_FALSE(in.write_all("again"));
}

TEST(ChildProcess, StartFailureNamesTheCallAndTheProgram) {
  const ScratchDir directory;
  const std::string missing = platform::join_path(directory.path(), "no-such-tool");
  try {
    platform::ChildProcess::start({missing, {}, {}, platform::ChildStdio::Piped});
    FAIL() << "started a program that does not exist";
  } catch (const platform::OsError& error) {
    EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("(os error "), std::string::npos) << error.what();
  }
}

TEST(ChildProcess, PipesCarryBytesBothWays) {
  // The doubled backslashes reach the double as escapes for it to decode; only the \n before "err"
  // and the last one are real line ends. The bytes are ones that text handling spoils: NUL, CR LF,
  // 0x1A and a byte that is not UTF-8.
  platform::ChildProcess child = platform::ChildProcess::start(
      {hook_double_path(), {}, {{"HOOK_DOUBLE_SCRIPT", "out \\x00\\r\\n\\x1a\\xff\nerr e\n"}},
       platform::ChildStdio::Piped});
  child.take_stdin().close();
  platform::PipeEnd out = child.take_stdout();
  // A read returns 0 at the end of the output, which ends the loop; the small buffer is no limit,
  // since the pieces are appended.
  std::string bytes;
  char buffer[16];
  while (const std::size_t got = out.read_some(buffer)) bytes.append(buffer, got);
  // The length is given because the first byte is a NUL: without it the expected string would be
  // empty.
  EXPECT_EQ(bytes, std::string("\0\r\n\x1a\xff", 5));
  EXPECT_EQ(child.wait(), 0u);
}

// Nothing can carry a NUL into a child, nor a name that is empty or holds
// "="; the start refuses such a command whole, naming what it refused,
// rather than passing something else.
TEST(ChildProcess, AnArgumentOrVariableThatCannotBePassedIsRefusedByName) {
  // The explicit length keeps the NUL and the "b"; a plain literal would stop after "a".
  const std::string nul_inside("a\0b", 3);
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<platform::EnvChange> changes;
    // Text that the error must contain. For a name holding a NUL it stops at the opening backtick,
    // which leaves open how the message shows that name.
    std::string named;
  } cases[] = {
      {"argument holding a NUL", {"fine", nul_inside}, {}, "argument"},
      {"empty name", {}, {{"", "x"}}, "environment variable ``"},
      {"name holding =", {}, {{"A=B", "x"}}, "environment variable `A=B`"},
      {"name holding a NUL", {}, {{nul_inside, "x"}}, "environment variable `"},
      {"value holding a NUL", {}, {{"SSAP_T_VALUE", nul_inside}}, "environment variable `SSAP_T_VALUE`"},
      {"removal of a name holding =", {}, {{"A=B", std::nullopt}}, "environment variable `A=B`"},
  };
  for (const auto& c : cases) {
    try {
      platform::ChildProcess child = platform::ChildProcess::start(
          {hook_double_path(), c.arguments, c.changes, platform::ChildStdio::Piped});
      // Reached only if the start wrongly succeeds; the child is then waited for, and ADD_FAILURE
      // lets the remaining cases run.
      child.wait();
      ADD_FAILURE() << c.what << ": the child was started";
    } catch (const platform::OsError& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << c.what << ": " << error.what();
    }
  }
}

// A lone child that has been waited for is never signalled again: nothing
// of it is left to end.
TEST(ChildProcess, KillEndsARunningChildAndLeavesAReapedOneAlone) {
  platform::ChildProcess running = platform::ChildProcess::start(
      {hook_double_path(), {}, {{"HOOK_DOUBLE_SCRIPT", "sleep 600000\n"}}, platform::ChildStdio::Piped});
  EXPECT_TRUE(running.kill());
  // The kill only ends the child; this wait collects its status, and from then on kill() returns
  // false.
  EXPECT_EQ(running.wait(), killed_status());
  EXPECT_FALSE(running.kill()) << "signalled after it ended";

  platform::ChildProcess ended = platform::ChildProcess::start(
      {hook_double_path(), {}, {{"HOOK_DOUBLE_SCRIPT", "exit 3\n"}}, platform::ChildStdio::Piped});
  EXPECT_EQ(ended.wait(), 3u);
  EXPECT_FALSE(ended.kill());
  // The refused kill leaves the kept status alone: still 3, not killed_status().
  EXPECT_EQ(ended.wait(), 3u);
}

}  // namespace
}  // namespace ssap::testing
