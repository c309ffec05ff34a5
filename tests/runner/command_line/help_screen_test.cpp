#include "runner/command_line/help_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse_outcome.h"
#include "runner/environment_variables.h"
#include "scoped_environment.h"

namespace ssap {
namespace {

const std::string M(24, ' ');  // the description margin

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

TEST(HelpScreen, RowsWithFixedDescriptionsAreExact) {
  const std::vector<std::pair<OptionId, std::string>> rows{
      {OptionId::IncludeIgnored, "        --include-ignored \n" + M + "Run ignored and not ignored tests"},
      {OptionId::Ignored, "        --ignored       Run only ignored tests"},
      {OptionId::Test, "        --test          Run tests and not benchmarks"},
      {OptionId::Bench, "        --bench         Run benchmarks instead of tests"},
      {OptionId::List, "        --list          List all tests and benchmarks"},
      {OptionId::FailFast, "        --fail-fast     Don't start new tests after the first failure"},
      {OptionId::Help, "    -h, --help          Display this message"},
      {OptionId::Logfile, "        --logfile PATH  Write logs to the specified file (deprecated)"},
      {OptionId::NoCapture, "        --no-capture    don't capture stdout/stderr of each task, allow\n" + M +
                                "printing directly"},
      {OptionId::TestThreads, "        --test-threads n_threads\n" + M +
                                  "Number of threads used for running tests in parallel"},
      {OptionId::Skip, "        --skip FILTER   Skip tests whose names contain FILTER (this flag can\n" + M +
                           "be used multiple times)"},
      {OptionId::Quiet, "    -q, --quiet         Display one character per test instead of one line.\n" + M +
                            "Alias to --format=terse"},
      {OptionId::Exact, "        --exact         Exactly match filters rather than by substring"},
      {OptionId::Color, "        --color auto|always|never\n" + M + "Configure coloring of output:\n" + M +
                            "auto = colorize if stdout is a tty and tests are run\n" + M +
                            "on serially (default);\n" + M + "always = always colorize output;\n" + M +
                            "never = never colorize output;"},
      {OptionId::Format, "        --format pretty|terse|json|junit\n" + M + "Configure formatting of output:\n" + M +
                             "pretty = Print verbose output;\n" + M + "terse = Display one character per test;\n" +
                             M + "json = Output a json document;\n" + M + "junit = Output a JUnit document"},
      {OptionId::ShowOutput, "        --show-output   Show captured stdout of successful tests"},
      {OptionId::Shuffle, "        --shuffle       Run tests in random order"},
      {OptionId::ShuffleSeed, "        --shuffle-seed SEED\n" + M +
                                  "Run tests in random order; seed the random number\n" + M + "generator with SEED"},
  };
  for (const auto& [id, row] : rows) {
    EXPECT_EQ(option_row(option_spec(id)), row);
  }
}

TEST(HelpScreen, RowsWithOwnWordingKeepTheirFixedFrame) {
  const std::vector<std::string> z = lines_of(option_row(option_spec(OptionId::Unstable)));
  EXPECT_EQ(z.front().substr(0, 24), "    -Z unstable-options ");
  EXPECT_EQ(z.back(), M + "unstable-options = Allow use of experimental features");

  const std::vector<std::string> report = lines_of(option_row(option_spec(OptionId::ReportTime)));
  EXPECT_EQ(report.front(), "        --report-time   Show execution time of each test.");
  EXPECT_EQ(report.back(), M + "Not available for --format=terse");
  const std::vector<std::string> ensure = lines_of(option_row(option_spec(OptionId::EnsureTime)));
  ASSERT_GE(ensure.size(), 2u);
  EXPECT_EQ(ensure[0], "        --ensure-time   Treat excess of the test execution time limit as");
  EXPECT_EQ(ensure[1], M + "error.");

  for (const OptionId id : {OptionId::ForceRunInProcess, OptionId::ExcludeShouldPanic}) {
    const std::vector<std::string> lines = lines_of(option_row(option_spec(id)));
    EXPECT_EQ(lines.front(), "        --" + std::string(option_spec(id).long_name) + " ");
    EXPECT_GE(lines.size(), 2u);
  }
}

TEST(HelpScreen, LayoutPacksWordsGreedilyAndDropsEmptyLines) {
  const std::string word54(54, 'w');
  const std::string word60(60, 'v');
  struct Case {
    std::string description;
    std::string row;
  };
  const std::vector<Case> cases{
      // 54 characters fit one row, 55 do not.
      {std::string(49, 'a') + " bbbb", "        --x             " + std::string(49, 'a') + " bbbb"},
      {std::string(49, 'a') + " bbbbb", "        --x             " + std::string(49, 'a') + "\n" + M + "bbbbb"},
      // A word longer than the width stands alone.
      {"short " + word60 + " tail", "        --x             short\n" + M + word60 + "\n" + M + "tail"},
      {word54 + " x", "        --x             " + word54 + "\n" + M + "x"},
      // Surrounding whitespace is trimmed, runs collapse, wordless lines vanish.
      {"  \n first \t  line  \n\n   \n second\n", "        --x             first line\n" + M + "second"},
      {"", "        --x             "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(option_row(OptionSpec{OptionId{}, '\0', "x", "", OptionValue::None, true, c.description}), c.row);
  }
  // A row of exactly 24 characters moves its description to the next line.
  EXPECT_EQ(option_row(OptionSpec{OptionId{}, '\0', "thirteen-char", "", OptionValue::None, true, "d"}),
            "        --thirteen-char \n" + M + "d");
  EXPECT_EQ(option_row(OptionSpec{OptionId{}, '\0', "y", "twelve-chars", OptionValue::Single, true, "d"}),
            "        --y twelve-chars\n" + M + "d");
  EXPECT_EQ(option_row(OptionSpec{OptionId{}, 'k', "", "V", OptionValue::Single, true, "d"}), "    -k V                d");
}

TEST(HelpScreen, EveryRowKeepsToTheColumns) {
  for (const OptionSpec& option : OPTION_TABLE) {
    const std::vector<std::string> lines = lines_of(option_row(option));
    SCOPED_TRACE(std::string(option.display_name()));
    for (std::size_t i = 1; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].substr(0, 24), M);
      const std::string text = lines[i].substr(24);
      EXPECT_TRUE(text.size() <= 54 || text.find(' ') == std::string::npos) << text;
    }
  }
}

TEST(HelpScreen, ScreenHasUsageRowsInTableOrderAndTheGeneralText) {
  const std::string screen = help_screen({"./runner", "--help"});
  const std::string expected_start =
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
      "All tests have their standard output and standard error captured by default.\n";
  ASSERT_EQ(screen.substr(0, expected_start.size()), expected_start);

  const std::vector<std::string> rest = lines_of(screen.substr(expected_start.size()));
  ASSERT_GE(rest.size(), 5u);
  EXPECT_NE(rest[0].find("--no-capture"), std::string::npos);
  EXPECT_NE(rest[0].find(std::string(NOCAPTURE_VARIABLE) + " "), std::string::npos);
  EXPECT_NE(rest[0].find("\"0\""), std::string::npos);
  EXPECT_EQ(rest[1], "Logging is not captured by default.");
  EXPECT_EQ(rest[2], "");
  EXPECT_EQ(rest[3], "Test Attributes:");
  EXPECT_EQ(rest[4], "");
  EXPECT_EQ(rest.back(), "");  // the screen ends with one line end
  EXPECT_NE(rest[rest.size() - 2], "");
  EXPECT_EQ(screen.find("nocapture"), std::string::npos);
}

TEST(HelpScreen, NamesTheTimeVariablesItDescribes) {
  for (const OptionId id : {OptionId::ReportTime, OptionId::EnsureTime}) {
    const std::string row = option_row(option_spec(id));
    for (const std::string_view name : {TIME_UNIT_VARIABLE, TIME_INTEGRATION_VARIABLE, TIME_DOCTEST_VARIABLE}) {
      EXPECT_NE(row.find(name), std::string::npos) << name;
    }
    EXPECT_NE(row.find("VARIABLE=WARN_TIME,CRITICAL_TIME"), std::string::npos);
  }
  EXPECT_NE(option_row(option_spec(OptionId::ReportTime)).find("500,2000"), std::string::npos);
}

TEST(HelpScreen, UsageLineStandsInForAMissingProgramName) {
  EXPECT_EQ(help_screen({}).rfind("Usage: ... [OPTIONS] [FILTERS...]\n\nOptions:\n", 0), 0u);
  testing::ScopedEnvironment environment;
  const CommandLine outcome = parse_command_line({"C:\\tools\\run.exe", "-h"});
  ASSERT_TRUE(std::holds_alternative<HelpRequested>(outcome));
  EXPECT_EQ(std::get<HelpRequested>(outcome).screen, help_screen({"C:\\tools\\run.exe", "-h"}));
}

}  // namespace
}  // namespace ssap
