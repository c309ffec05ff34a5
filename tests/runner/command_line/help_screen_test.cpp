/*
 * Holds the help text to its exact bytes and checks that the parser hands out the same text. The
 * first test calls help_screen directly and compares the full string with one literal, which pins
 * layout, option order and wording. The second looks at the start of the screen for an empty
 * argument list, then sends a help request through parse_command_line and compares the screen it
 * carries with one built directly. The parser check therefore needs no second copy of the text.
 */
#include "runner/command_line/help_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "parse_outcome.h"
#include "scoped_environment.h"

namespace ssap {
namespace {

// The whole screen byte for byte: every row's margin, padding and greedy
// packing at 54 characters, the blank description lines that leave no row,
// the hidden --nocapture that has none, and the general text.
TEST(HelpScreen, ScreenHasUsageRowsInTableOrderAndTheGeneralText) {
  // The first argument is the program's name and reappears in the usage line as given, leading
  // "./" included.
  const std::string screen = help_screen({"./runner", "--help"}).whole();
  // Descriptions start at column 24. "--logfile PATH" ends at 8 + 14 = 22 columns and gets two
  // blanks, while "--include-ignored" ends at 25, so its description moves to the next line. Such
  // a long name keeps a trailing blank when it takes no argument and has none when an argument
  // follows, as in "--shuffle-seed SEED"; an editor that strips blanks would break the match.
  // Packing example: "Force tests to run inside the runner's process when" is 51 characters, and "
  // the" would make it 55, so the line ends there. The general text keeps its own line breaks and
  // may run wider.
  const std::string expected =
      "Usage: ./runner [OPTIONS] [FILTERS...]\n"
      "\n"
      "Options:\n"
      "        --include-ignored \n"
      "                        Run ignored and not ignored tests\n"
      "        --ignored       Run only ignored tests\n"
      "        --force-run-in-process \n"
      "                        Force tests to run inside the runner's process when\n"
      "                        the build aborts on failure\n"
      "        --exclude-should-panic \n"
      "                        Exclude tests that are marked as expected to fail\n"
      "        --test          Run tests and not benchmarks\n"
      "        --bench         Run benchmarks instead of tests\n"
      "        --list          List all tests and benchmarks\n"
      "        --fail-fast     Don't start new tests after the first failure\n"
      "    -h, --help          Display this message\n"
      "        --logfile PATH  Write logs to the specified file (deprecated)\n"
      "        --no-capture    don't capture stdout/stderr of each task, allow\n"
      "                        printing directly\n"
      "        --test-threads n_threads\n"
      "                        Number of threads used for running tests in parallel\n"
      "        --skip FILTER   Skip tests whose names contain FILTER (this flag can\n"
      "                        be used multiple times)\n"
      "    -q, --quiet         Display one character per test instead of one line.\n"
      "                        Alias to --format=terse\n"
      "        --exact         Exactly match filters rather than by substring\n"
      "        --color auto|always|never\n"
      "                        Configure coloring of output:\n"
      "                        auto = colorize if stdout is a tty and tests are run\n"
      "                        on serially (default);\n"
      "                        always = always colorize output;\n"
      "                        never = never colorize output;\n"
      "        --format pretty|terse|json|junit\n"
      "                        Configure formatting of output:\n"
      "                        pretty = Print verbose output;\n"
      "                        terse = Display one character per test;\n"
      "                        json = Output a json document;\n"
      "                        junit = Output a JUnit document\n"
      "        --show-output   Show captured stdout of successful tests\n"
      "    -Z unstable-options Enable flags that only the development channel of the\n"
      "                        toolchain accepts:\n"
      "                        unstable-options = Allow use of experimental features\n"
      "        --report-time   Show execution time of each test.\n"
      "                        The warn and critical thresholds of the coloured time\n"
      "                        display can be set through the SCENARIO_TIME_UNIT,\n"
      "                        SCENARIO_TIME_INTEGRATION and SCENARIO_TIME_DOCTEST\n"
      "                        environment variables.\n"
      "                        Each variable is expected in the format\n"
      "                        VARIABLE=WARN_TIME,CRITICAL_TIME.\n"
      "                        Durations are given in milliseconds: 500,2000 sets a\n"
      "                        warn time of 0.5 seconds and a critical time of 2\n"
      "                        seconds.\n"
      "                        Not available for --format=terse\n"
      "        --ensure-time   Treat excess of the test execution time limit as\n"
      "                        error.\n"
      "                        The thresholds can be set through the same\n"
      "                        SCENARIO_TIME_UNIT, SCENARIO_TIME_INTEGRATION and\n"
      "                        SCENARIO_TIME_DOCTEST environment variables.\n"
      "                        Each variable is expected in the format\n"
      "                        VARIABLE=WARN_TIME,CRITICAL_TIME.\n"
      "                        CRITICAL_TIME is the limit that a test must not\n"
      "                        exceed.\n"
      "        --shuffle       Run tests in random order\n"
      "        --shuffle-seed SEED\n"
      "                        Run tests in random order; seed the random number\n"
      "                        generator with SEED\n"
      "\n\nThe FILTER string is tested against the name of all tests, and only those\n"
      "tests whose names contain the filter are run. Multiple filter strings may\n"
      "be passed, which will run all tests matching any of the filters.\n"
      "\n"
      "By default, all tests are run in parallel. This can be altered with the\n"
      "--test-threads flag when running tests (set it to 1).\n"
      "\n"
      "By default, the tests are run in alphabetical order. Use --shuffle to run\n"
      "the tests in random order. Pass the generated \"shuffle seed\" to\n"
      "--shuffle-seed to run the tests in the same order again. Note that\n"
      "--shuffle and --shuffle-seed do not affect whether the tests are run in\n"
      "parallel.\n"
      "\n"
      "All tests have their standard output and standard error captured by default.\n"
      "Pass the --no-capture flag, or set SCENARIO_NOCAPTURE to a value other than \"0\", to turn this off.\n"
      "Logging is not captured by default.\n"
      "\n"
      "Test Attributes:\n"
      "\n"
      "    scenario         - Marks a function as a test to be run. The function\n"
      "                       takes no arguments.\n"
      "    benchmark        - Marks a function as a benchmark to be run. The function\n"
      "                       takes one argument, the benchmark driver.\n"
      "    expected_failure - The test passes only if it fails by raising a failure.\n"
      "                       An expected text may be given, which the failure\n"
      "                       message must then contain.\n"
      "    ignore           - The test is not run in normal runs; --ignored or\n"
      "                       --include-ignored runs it.\n";
  // The literals above are joined without separators, so each screen line needs its own \n. The
  // last option row ends with one, and the two that open the general text then leave two empty
  // lines between them.
  EXPECT_EQ(screen, expected);
}

// Covers both ways to a screen: built directly from an argument list, and carried inside the
// HelpRequested outcome of a parse.
TEST(HelpScreen, UsageLineStandsInForAMissingProgramName) {
  // With a start position of 0, rfind can match at index 0 or nowhere, which makes this a prefix
  // test. The rest of the screen is left to the test above.
  EXPECT_EQ(help_screen({}).whole().rfind("Usage: ... [OPTIONS] [FILTERS...]\n\nOptions:\n", 0), 0u);
  // Must be constructed before the parse, because parse_command_line reads these variables; the
  // guard lasts until the test ends. Inside ssap, "testing" means ssap::testing, which hides the
  // gtest namespace of that name.
  testing::ScopedEnvironment environment;
  // Called directly because the parse() helper would put "prog" in front and turn the path into an
  // ordinary argument. The short -h is used here, where the first test has --help.
  const CommandLine outcome = parse_command_line({"C:\\tools\\run.exe", "-h"});
  // An ASSERT, since std::get below would throw std::bad_variant_access on another outcome.
  ASSERT_TRUE(std::holds_alternative<HelpRequested>(outcome));
  // Both sides get the same arguments, so this shows that the parser passes the program's name and
  // the screen through unchanged; it does not pin the wording.
  EXPECT_EQ(std::get<HelpRequested>(outcome).screen.whole(), help_screen({"C:\\tools\\run.exe", "-h"}).whole());
}

}  // namespace
}  // namespace ssap
