/*
 * Starts the real driver executable as a child process for each check and compares its exit
 * status, stdout and stderr with what a command line and a set of environment variables should
 * give. The tests go through run_driver, which clears the runner's settings first, so that the
 * result depends on the arguments and variables a test names and not on the shell it was started
 * from. Most tests walk a table of cases, one child per row, and put the arguments and the output
 * into the failure message. The expected counts and listings rest on the driver holding exactly
 * five scenarios, so adding or renaming one there means changing the numbers and names here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "platform/subprocess.h"
#include "tests/program/readable_terminal.h"
#include "tests/support/occurrences.h"
#include "tests/support/read_back.h"
#include "tests/support/runner_settings.h"
#include "tests/support/sibling_executable.h"

namespace ssap::testing {
namespace {

std::string driver_path() { return sibling_executable("program_driver"); }

// Runs the driver with the runner's own variables cleared and `env` on top.
ChildRun run_driver(std::vector<std::string> args, std::vector<platform::EnvChange> env = {},
                    ChildStdout stdout_mode = ChildStdout::Read) {
  // The clearing entries come first and the caller's after them, so for a variable named in both
  // the caller's value is the later one.
  std::vector<platform::EnvChange> changes = runner_settings_cleared();
  changes.insert(changes.end(), env.begin(), env.end());
  // With stdout closed first, a scenario that waits for its input ends only
  // once the report can no longer be written.
  return run_child({driver_path(), std::move(args), changes}, stdout_mode);
}

// An empty part is found in every text, so a caller that means "nothing printed" must compare with
// the empty string instead.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Holds its closing line feed, so a match also proves that the note ends its line.
const std::string NOTE = "note: run with `SCENARIO_BACKTRACE=1` environment variable to display a backtrace\n";

// Status 101 stands both for a failed scenario and for a run that could not start or report, so
// each row also says which stream speaks. With --exact one of the five scenarios is kept, which
// gives the "4 filtered out" of the first row; a filter that matches nothing is still a success.
TEST(RunnerMain, ExitStatusesAndWhatEachPathPrints) {
  struct Case {
    std::vector<std::string> args;
    std::uint32_t status;
    std::string out_part;  // empty: nothing at all
    std::string err;       // exactly, or its start when it ends with ": "
  };
  // In the --logfile row the two adjacent literals join into one string: the warning is expected
  // with no line feed before the error. That string ends with ": ", so the reason that follows it
  // is left open.
  const Case cases[] = {
      {{"--exact", "passes"}, 0, "test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 4 filtered out;", ""},
      {{"no_such_scenario"}, 0, "\nrunning 0 tests\n", ""},
      {{"--exact", "fails"}, 101, "test result: FAILED. 0 passed; 1 failed;", ""},
      {{"--bogus"}, 101, "", "error: Unrecognized option: 'bogus'\n"},
      // The usage line names the program, and the rest of the screen follows it.
      {{"--help"}, 0, "Usage: " + driver_path() + " [OPTIONS] [FILTERS...]\n\nOptions:\n", ""},
      {{"--list"}, 0, "cannot_recover: test\nfails: test\n", ""},
      {{"--logfile", "/nonexistent-dir/x/log.txt", "--exact", "passes"}, 101, "",
       "warning: `--logfile` is deprecated" "error: io error when listing tests: "},
  };
  for (const Case& c : cases) {
    const ChildRun run = run_driver(c.args);
    const std::string what = c.args.front();
    EXPECT_EQ(run.status, c.status) << what << "\n" << run.out << run.err;
    // Without this branch a row with an empty out_part would pass whatever was printed, since
    // contains finds an empty part everywhere.
    if (c.out_part.empty()) {
      EXPECT_EQ(run.out, "") << what;
    } else {
      EXPECT_TRUE(contains(run.out, c.out_part)) << what << "\n" << run.out;
    }
    EXPECT_TRUE(stderr_as_expected(run.err, c.err)) << what << "\n" << run.err;
  }
}

// The listing as the pretty reporter prints it, never coloured.
const std::string PRETTY_LISTING =
    "cannot_recover: test\nfails: test\nfails_too: test\npasses: test\nwaits_for_stdin: test\n\n"
    "5 tests, 0 benchmarks\n";

// Each row pins the very start of the output, which tells the reporters apart, and then parts that
// another reporter would or would not print.
TEST(RunnerMain, EachFormatGetsItsOwnReporter) {
  struct Case {
    std::vector<std::string> args;
    std::string out_start;                // what the output starts with
    std::vector<std::string> out_parts;  // what it holds besides
    std::vector<std::string> not_parts;  // what it must not hold
  };
  // Terse output writes a dot for the scenario where the pretty report writes this line, so its
  // absence shows that the format option, or -q, took effect.
  const std::vector<std::string> pretty_only = {"test passes ... ok\n"};
  const Case cases[] = {
      {{"--exact", "passes"}, "\nrunning 1 test\n", {"test passes ... ok\n", "test result: ok. 1 passed;"}, {}},
      {{"--exact", "passes", "--format", "terse"}, "\nrunning 1 test\n.", {"test result: ok. 1 passed;"},
       pretty_only},
      {{"--exact", "passes", "-q"}, "\nrunning 1 test\n.", {"test result: ok. 1 passed;"}, pretty_only},
      {{"-Zunstable-options", "--exact", "passes", "--format", "json"},
       "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 1 }\n",
       {"{ \"type\": \"test\", \"name\": \"passes\", \"event\": \"ok\"", "\"event\": \"ok\", \"passed\": 1,"},
       {"test result:"}},
      {{"-Zunstable-options", "--exact", "passes", "--format", "junit"},
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><testsuites>",
       {"<testcase classname=", "name=\"passes\"", "</testsuites>"},
       {"test result:"}},
      {{"--list", "--format", "terse"}, "cannot_recover: test\n", {"waits_for_stdin: test\n"}, {"5 tests"}},
      {{"-Zunstable-options", "--list", "--format", "json"},
       "{ \"type\": \"suite\", \"event\": \"discovery\" }\n",
       {"\"event\": \"discovered\", \"name\": \"passes\"", "\"event\": \"completed\", \"tests\": 5,"},
       {"passes: test"}},
  };
  // Given to every row, also those with stable options only, where it must make no difference to
  // the outcome.
  const std::vector<platform::EnvChange> unstable = {{"SCENARIO_ALLOW_UNSTABLE", "1"}};
  for (const Case& c : cases) {
    const ChildRun run = run_driver(c.args, unstable);
    const std::string what = c.args.back();
    EXPECT_EQ(run.status, 0u) << what << "\n" << run.out << run.err;
    EXPECT_EQ(run.err, "") << what;
    EXPECT_TRUE(run.out.starts_with(c.out_start)) << what << "\n" << run.out;
    for (const std::string& part : c.out_parts) EXPECT_TRUE(contains(run.out, part)) << what << ": " << part;
    for (const std::string& part : c.not_parts) EXPECT_FALSE(contains(run.out, part)) << what << ": " << part;
  }
  // A JUnit listing is printed as the pretty one, and a listing is never
  // coloured, whatever was asked for.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-Zunstable-options", "--list", "--format", "junit"},
                                               std::vector<std::string>{"--list", "--color", "always"}}) {
    // The whole output is compared here, so a colour sequence or an XML element anywhere in the
    // listing fails the check.
    const ChildRun run = run_driver(args, unstable);
    EXPECT_EQ(run.status, 0u) << args.back() << run.err;
    EXPECT_EQ(run.out, PRETTY_LISTING) << args.back();
  }
}

// The run loop hands the time options to every worker: the pretty and JSON
// reports show the time, and a time at the critical threshold (here 0 ms)
// fails a pass only with --ensure-time.
TEST(RunnerMain, TimesAreReportedAndEnforcedThroughTheRun) {
  struct Case {
    std::vector<std::string> args;
    std::uint32_t status;
    std::string out_pattern;
  };
  // Seconds with exactly three decimals, as in 0.000; the backslash is doubled to reach the
  // regular expression as one.
  const std::string seconds = "[0-9]+\\.[0-9]{3}";
  const Case cases[] = {
      {{"--report-time"}, 0, "\ntest passes \\.\\.\\. ok <" + seconds + "s>\n"},
      {{"--ensure-time"}, 101, "\ntest passes \\.\\.\\. FAILED \\(time limit exceeded\\) <" + seconds + "s>\n"},
      {{"--report-time", "--format", "json"}, 0,
       "\"name\": \"passes\", \"event\": \"ok\", \"exec_time\": [0-9]+\\.[0-9]+ \\}\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-Zunstable-options", "--exact", "passes"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Both thresholds are 0 ms, so even a pass measured as 0 ms has reached them. The
    // --report-time rows still expect status 0, which shows that reaching the limit alone does not
    // fail a run.
    const ChildRun run =
        run_driver(args, {{"SCENARIO_ALLOW_UNSTABLE", "1"}, {"SCENARIO_TIME_INTEGRATION", "0,0"}});
    EXPECT_EQ(run.status, c.status) << c.args.front() << "\n" << run.out << run.err;
    EXPECT_TRUE(std::regex_search(run.out, std::regex(c.out_pattern))) << c.out_pattern << "\n" << run.out;
  }
}

// A threshold beyond what the clock holds is a time no run reaches, for the
// warn and the critical value: a short pass stays a pass with --ensure-time,
// and its time is not coloured.
TEST(RunnerMain, ThresholdsBeyondTheClockAreNeverReached) {
  // Declared outside the loop because the terminal description lies in this directory and must be
  // there while the children run.
  const ScratchDir scratch;
  // A signed 64-bit count of nanoseconds ends at 9223372036854775807, which is
  // 9223372036854.775807 ms, so 9223372036855 ms is the first whole millisecond past it. The last
  // pair is the largest unsigned 64-bit number. In the first pair only the critical value is out
  // of range, beside an ordinary warn value of 1000 ms.
  for (const std::string value : {"1000,9223372036855", "9223372036855,9223372036855",
                                  "18446744073709551615,18446744073709551615"}) {
    std::vector<platform::EnvChange> env = readable_terminal(scratch);
    env.push_back({"SCENARIO_ALLOW_UNSTABLE", "1"});
    env.push_back({"SCENARIO_TIME_INTEGRATION", value});
    const ChildRun run =
        run_driver({"-Zunstable-options", "--exact", "passes", "--ensure-time", "--color", "always"}, env);
    EXPECT_EQ(run.status, 0u) << value << "\n" << run.out << run.err;
    // Digits must follow the angle bracket directly, so a colour sequence around the time would
    // break the match.
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\n" + GREEN_OK + " <[0-9]+\\.[0-9]{3}s>\n")))
        << value << "\n" << run.out;
  }
}

// Colour through the terminal's description on a run: asked for, it is there
// even with NO_COLOR; left to the program, output into a pipe stays plain,
// also when it is not captured.
TEST(RunnerMain, ARunIsColouredWhenAskedForAndNeverOnItsOwnIntoAPipe) {
  const ScratchDir scratch;
  const std::vector<platform::EnvChange> terminal = readable_terminal(scratch);
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> no_color;
    bool coloured;
  };
  // The second row sets NO_COLOR against an explicit request, and the request must win.
  const Case cases[] = {
      {{"--color", "always"}, std::nullopt, true},
      {{"--color", "always"}, "1", true},
      {{}, std::nullopt, false},
      {{"--nocapture"}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--exact", "passes"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<platform::EnvChange> env = terminal;
    // Pushed even when it has no value, so that a NO_COLOR in the environment of the test itself
    // does not reach the child.
    env.push_back({"NO_COLOR", c.no_color});
    const ChildRun run = run_driver(args, env);
    const std::string what = (c.args.empty() ? "auto" : c.args.back()) + (c.no_color ? " with NO_COLOR" : "");
    EXPECT_EQ(run.status, 0u) << what << run.err;
    EXPECT_TRUE(contains(run.out, (c.coloured ? GREEN_OK : PLAIN_OK) + "\n")) << what << "\n" << run.out;
    // Looks for the reset sequence in the whole output and compares both ways, so a plain run may
    // not hold one anywhere, not just on the scenario's line.
    EXPECT_EQ(contains(run.out, "</>"), c.coloured) << what << "\n" << run.out;
  }
}

// Without --exact the filter "fails" matches by substring and picks both fails and fails_too. One
// worker thread keeps them in order, so the single note can be expected right after the message of
// the first.
TEST(RunnerMain, AFailureIsReportedWithItsCapturedMessageAndOnlyTheFirstGetsTheNote) {
  const ChildRun run = run_driver({"fails", "--test-threads", "1"});
  EXPECT_EQ(run.status, 101u);
  EXPECT_TRUE(contains(run.out, "\nthread 'fails' (")) << run.out;
  EXPECT_TRUE(contains(run.out, "fails on purpose\n" + NOTE)) << run.out;
  EXPECT_TRUE(contains(run.out, "\nthread 'fails_too' (")) << run.out;
  EXPECT_EQ(occurrences(run.out, NOTE), 1u) << run.out;
  // The summary comes last, after the failures section.
  EXPECT_LT(run.out.find("failures:"), run.out.find("test result: FAILED. 0 passed; 2 failed;"));
  EXPECT_EQ(run.err, "");
}

// The note only advises turning traces on, so it must vanish once they are. The value 0 counts as
// off: the note is back, once for two failures, and no trace is printed.
TEST(RunnerMain, WithStackTracesOnEveryFailureGetsATraceAndNoneTheNote) {
  const ChildRun on = run_driver({"fails", "--test-threads", "1"}, {{"SCENARIO_BACKTRACE", "1"}});
  EXPECT_EQ(occurrences(on.out, NOTE), 0u) << on.out;
  EXPECT_EQ(occurrences(on.out, "fails on purpose\nstack backtrace:\n"), 1u) << on.out;
  EXPECT_EQ(occurrences(on.out, "fails as well\nstack backtrace:\n"), 1u) << on.out;

  const ChildRun zero = run_driver({"fails", "--test-threads", "1"}, {{"SCENARIO_BACKTRACE", "0"}});
  EXPECT_EQ(occurrences(zero.out, NOTE), 1u) << zero.out;
  EXPECT_EQ(occurrences(zero.out, "stack backtrace:"), 0u) << zero.out;
}

// A passing scenario's captured text is normally left out of the report, hence --show-output.
// Without capture the same text must appear, but not under a section heading.
TEST(RunnerMain, CapturedOutputShowsOnRequestAndGoesStraightOutWithoutCapture) {
  const ChildRun shown = run_driver({"--exact", "passes", "--show-output"});
  EXPECT_TRUE(contains(shown.out, "---- passes stdout ----\npasses wrote this\n")) << shown.out;

  const ChildRun uncaptured = run_driver({"--exact", "passes", "--no-capture"});
  EXPECT_TRUE(contains(uncaptured.out, "passes wrote this\n")) << uncaptured.out;
  EXPECT_FALSE(contains(uncaptured.out, "---- passes stdout ----")) << uncaptured.out;
}

// The empty stdout shows that the run stopped before the reporter wrote its first line, and the
// message names thread 'main' because no scenario is to blame. A leading plus sign is accepted, so
// "+3" is a valid count.
TEST(RunnerMain, ABadWorkerCountVariableStopsBeforeAnyEvent) {
  for (const char* value : {"0", "-1", "abc"}) {
    const ChildRun run = run_driver({"--exact", "passes"}, {{"SCENARIO_THREADS", value}});
    EXPECT_EQ(run.status, 101u) << value;
    EXPECT_EQ(run.out, "") << value;
    EXPECT_TRUE(contains(run.err, "\nthread 'main' (")) << run.err;
    EXPECT_TRUE(contains(run.err, "SCENARIO_THREADS is `" + std::string(value) + "`, should be a positive integer.\n"))
        << run.err;
  }
  EXPECT_EQ(run_driver({"--exact", "passes"}, {{"SCENARIO_THREADS", "+3"}}).status, 0u);
}

// A status of 101 together with the message shows that the program saw the failed write and exited
// by itself. The text after the colon is the reason for the error and is not compared.
TEST(RunnerMain, AClosedStandardOutputIsAnOutputErrorNotADeath) {
  const ChildRun run =
      run_driver({"--exact", "waits_for_stdin", "--test-threads", "1"}, {}, ChildStdout::ClosedBeforeInput);
  EXPECT_EQ(run.status, 101u) << run.err;
  EXPECT_TRUE(run.err.starts_with("error: io error when listing tests: ")) << run.err;
}

// The exact status of an abort is not fixed here; it must only differ from success and from the
// 101 of an ordinary failure.
TEST(RunnerMain, ANonRecoverableFailureFlushesTheCaptureThenAborts) {
  const ChildRun run = run_driver({"--exact", "cannot_recover", "--test-threads", "1"});
  EXPECT_NE(run.status, 0u);
  EXPECT_NE(run.status, 101u);
  // The captured text directly follows the scenario's name and ends the output: no verdict and no
  // summary may come after it.
  EXPECT_TRUE(run.out.ends_with("test cannot_recover ... captured before the end\n")) << run.out;
  EXPECT_TRUE(contains(run.err, "\nthread 'cannot_recover' (")) << run.err;
  EXPECT_TRUE(run.err.ends_with(":\nclean-up failed for good\n" + NOTE)) << run.err;
}

}  // namespace
}  // namespace ssap::testing
