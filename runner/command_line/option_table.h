// Every option the runner accepts, in the order the help screen lists them.
// Scanning, the repetition check and the help screen all walk this table;
// row i is the option with id i, which the table's definition checks at
// compile time.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace ssap {

enum class OptionId : std::size_t {
  IncludeIgnored,
  Ignored,
  ForceRunInProcess,
  ExcludeShouldPanic,
  Test,
  Bench,
  List,
  FailFast,
  Help,
  Logfile,
  NoCapture,
  TestThreads,
  Skip,
  Quiet,
  Exact,
  Color,
  Format,
  ShowOutput,
  Unstable,
  ReportTime,
  EnsureTime,
  Shuffle,
  ShuffleSeed,
  NoCaptureAlias,  // same effect as NoCapture, kept off the help screen
};

inline constexpr std::size_t OPTION_COUNT = static_cast<std::size_t>(OptionId::NoCaptureAlias) + 1;

enum class OptionValue { None, Single, Repeatable };

struct OptionSpec {
  OptionId id;                      // the row's own index in OPTION_TABLE
  char short_name = '\0';           // '\0' when the option has no short form
  std::string_view long_name;       // empty when it has no long form
  std::string_view hint;            // the value's placeholder on the help screen
  OptionValue value = OptionValue::None;
  bool listed = true;               // shown on the help screen
  std::string_view description;

  // The long name, or the short letter for an option without one.
  constexpr std::string_view display_name() const noexcept {
    return long_name.empty() ? std::string_view(&short_name, 1) : long_name;
  }
};

// The longer descriptions, laid out by the help screen.
namespace option_descriptions {

inline constexpr std::string_view COLOR_DESCRIPTION =
    "Configure coloring of output:\n"
    "auto   = colorize if stdout is a tty and tests are run on serially (default);\n"
    "always = always colorize output;\n"
    "never  = never colorize output;\n";

inline constexpr std::string_view FORMAT_DESCRIPTION =
    "Configure formatting of output:\n"
    "pretty = Print verbose output;\n"
    "terse  = Display one character per test;\n"
    "json   = Output a json document;\n"
    "junit  = Output a JUnit document";

inline constexpr std::string_view UNSTABLE_DESCRIPTION =
    "Enable flags that only the development channel of the toolchain accepts:\n"
    "unstable-options = Allow use of experimental features";

inline constexpr std::string_view REPORT_TIME_DESCRIPTION =
    "Show execution time of each test.\n"
    "\n"
    "The warn and critical thresholds of the coloured time display can be set "
    "through the SCENARIO_TIME_UNIT, SCENARIO_TIME_INTEGRATION and "
    "SCENARIO_TIME_DOCTEST environment variables.\n"
    "\n"
    "Each variable is expected in the format VARIABLE=WARN_TIME,CRITICAL_TIME.\n"
    "\n"
    "Durations are given in milliseconds: 500,2000 sets a warn time of 0.5 seconds "
    "and a critical time of 2 seconds.\n"
    "\n"
    "Not available for --format=terse";

inline constexpr std::string_view ENSURE_TIME_DESCRIPTION =
    "Treat excess of the test execution time limit as error.\n"
    "\n"
    "The thresholds can be set through the same SCENARIO_TIME_UNIT, "
    "SCENARIO_TIME_INTEGRATION and SCENARIO_TIME_DOCTEST environment variables.\n"
    "\n"
    "Each variable is expected in the format VARIABLE=WARN_TIME,CRITICAL_TIME.\n"
    "\n"
    "CRITICAL_TIME is the limit that a test must not exceed.";

}  // namespace option_descriptions

// Defined here rather than in a source file so that the help screen can be
// laid out during compilation.
inline constexpr std::array<OptionSpec, OPTION_COUNT> OPTION_TABLE = [] {
  using enum OptionId;
  using enum OptionValue;
  using namespace option_descriptions;
  return std::array<OptionSpec, OPTION_COUNT>{{
    {IncludeIgnored, '\0', "include-ignored", "", None, true, "Run ignored and not ignored tests"},
    {Ignored, '\0', "ignored", "", None, true, "Run only ignored tests"},
    {ForceRunInProcess, '\0', "force-run-in-process", "", None, true,
     "Force tests to run inside the runner's process when the build aborts on failure"},
    {ExcludeShouldPanic, '\0', "exclude-should-panic", "", None, true, "Exclude tests that are marked as expected to fail"},
    {Test, '\0', "test", "", None, true, "Run tests and not benchmarks"},
    {Bench, '\0', "bench", "", None, true, "Run benchmarks instead of tests"},
    {List, '\0', "list", "", None, true, "List all tests and benchmarks"},
    {FailFast, '\0', "fail-fast", "", None, true, "Don't start new tests after the first failure"},
    {Help, 'h', "help", "", None, true, "Display this message"},
    {Logfile, '\0', "logfile", "PATH", Single, true, "Write logs to the specified file (deprecated)"},
    {NoCapture, '\0', "no-capture", "", None, true,
     "don't capture stdout/stderr of each task, allow printing directly"},
    {TestThreads, '\0', "test-threads", "n_threads", Single, true,
     "Number of threads used for running tests in parallel"},
    {Skip, '\0', "skip", "FILTER", Repeatable, true,
     "Skip tests whose names contain FILTER (this flag can be used multiple times)"},
    {Quiet, 'q', "quiet", "", None, true,
     "Display one character per test instead of one line. Alias to --format=terse"},
    {Exact, '\0', "exact", "", None, true, "Exactly match filters rather than by substring"},
    {Color, '\0', "color", "auto|always|never", Single, true, COLOR_DESCRIPTION},
    {Format, '\0', "format", "pretty|terse|json|junit", Single, true, FORMAT_DESCRIPTION},
    {ShowOutput, '\0', "show-output", "", None, true, "Show captured stdout of successful tests"},
    {Unstable, 'Z', "", "unstable-options", Single, true, UNSTABLE_DESCRIPTION},
    {ReportTime, '\0', "report-time", "", None, true, REPORT_TIME_DESCRIPTION},
    {EnsureTime, '\0', "ensure-time", "", None, true, ENSURE_TIME_DESCRIPTION},
    {Shuffle, '\0', "shuffle", "", None, true, "Run tests in random order"},
    {ShuffleSeed, '\0', "shuffle-seed", "SEED", Single, true,
     "Run tests in random order; seed the random number generator with SEED"},
    {NoCaptureAlias, '\0', "nocapture", "", None, false, ""},
  }};
}();

namespace option_table_checks {

// The scan files each occurrence under its row's index and the help screen
// lists the rows in table order, so row i must be the option with id i.
constexpr bool rows_follow_their_ids() {
  for (std::size_t i = 0; i < OPTION_TABLE.size(); ++i) {
    if (OPTION_TABLE[i].id != static_cast<OptionId>(i)) return false;
  }
  return true;
}

// A name given twice would leave the later row unreachable by the scan.
constexpr bool names_are_unique() {
  for (std::size_t i = 0; i < OPTION_TABLE.size(); ++i) {
    const OptionSpec& row = OPTION_TABLE[i];
    if (row.long_name.empty() && row.short_name == '\0') return false;
    for (std::size_t j = i + 1; j < OPTION_TABLE.size(); ++j) {
      const OptionSpec& other = OPTION_TABLE[j];
      if (!row.long_name.empty() && row.long_name == other.long_name) return false;
      if (row.short_name != '\0' && row.short_name == other.short_name) return false;
    }
  }
  return true;
}

static_assert(rows_follow_their_ids(), "OPTION_TABLE rows must be in OptionId order, one row per id");
static_assert(names_are_unique(), "every option needs a name, and no name may name two options");

}  // namespace option_table_checks

inline const OptionSpec& option_spec(OptionId id) noexcept {
  return OPTION_TABLE[static_cast<std::size_t>(id)];
}

}  // namespace ssap
