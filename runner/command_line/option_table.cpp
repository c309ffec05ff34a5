/*
 * Holds the runner's options as constant data, one row per option, together with the longer help
 * texts that some rows use as their description. The long texts stand apart as views of string
 * literals, which live for the whole run, so the rows can refer to them without owning or copying
 * anything. No code runs here beyond setting up the table.
 */
#include "runner/command_line/option_table.h"

namespace ssap {

namespace {

using enum OptionValue;

// The choices named here repeat the placeholder auto|always|never in the row for color, so a
// change to one belongs in the other. Unlike the other four long texts, this one ends with a line
// end.
constexpr std::string_view COLOR_DESCRIPTION =
    "Configure coloring of output:\n"
    "auto   = colorize if stdout is a tty and tests are run on serially (default);\n"
    "always = always colorize output;\n"
    "never  = never colorize output;\n";

constexpr std::string_view FORMAT_DESCRIPTION =
    "Configure formatting of output:\n"
    "pretty = Print verbose output;\n"
    "terse  = Display one character per test;\n"
    "json   = Output a json document;\n"
    "junit  = Output a JUnit document";

constexpr std::string_view UNSTABLE_DESCRIPTION =
    "Enable flags that only the development channel of the toolchain accepts:\n"
    "unstable-options = Allow use of experimental features";

// Adjacent literals are joined with nothing between them, so only an explicit \n ends a line: the
// sentence naming the three variables is one long line, and the blank at the end of each piece
// keeps its words apart.
constexpr std::string_view REPORT_TIME_DESCRIPTION =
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

constexpr std::string_view ENSURE_TIME_DESCRIPTION =
    "Treat excess of the test execution time limit as error.\n"
    "\n"
    "The thresholds can be set through the same SCENARIO_TIME_UNIT, "
    "SCENARIO_TIME_INTEGRATION and SCENARIO_TIME_DOCTEST environment variables.\n"
    "\n"
    "Each variable is expected in the format VARIABLE=WARN_TIME,CRITICAL_TIME.\n"
    "\n"
    "CRITICAL_TIME is the limit that a test must not exceed.";

}  // namespace

// Columns are short letter, long name, value placeholder, value kind, shown on the help screen,
// description. Position matters, since option_spec() uses the id as the index: "skip" is the
// thirteenth row and OptionId::Skip is 12. Skip is the only row whose value may be repeated. The
// row with letter Z has no long name, its placeholder being the one word its description explains.
// The last row, "nocapture", is unlisted and so carries no description.
const std::array<OptionSpec, OPTION_COUNT> OPTION_TABLE = {{
    {'\0', "include-ignored", "", None, true, "Run ignored and not ignored tests"},
    {'\0', "ignored", "", None, true, "Run only ignored tests"},
    {'\0', "force-run-in-process", "", None, true,
     "Force tests to run inside the runner's process when the build aborts on failure"},
    {'\0', "exclude-should-panic", "", None, true, "Exclude tests that are marked as expected to fail"},
    {'\0', "test", "", None, true, "Run tests and not benchmarks"},
    {'\0', "bench", "", None, true, "Run benchmarks instead of tests"},
    {'\0', "list", "", None, true, "List all tests and benchmarks"},
    {'\0', "fail-fast", "", None, true, "Don't start new tests after the first failure"},
    {'h', "help", "", None, true, "Display this message"},
    {'\0', "logfile", "PATH", Single, true, "Write logs to the specified file (deprecated)"},
    {'\0', "no-capture", "", None, true,
     "don't capture stdout/stderr of each task, allow printing directly"},
    {'\0', "test-threads", "n_threads", Single, true,
     "Number of threads used for running tests in parallel"},
    {'\0', "skip", "FILTER", Repeatable, true,
     "Skip tests whose names contain FILTER (this flag can be used multiple times)"},
    {'q', "quiet", "", None, true,
     "Display one character per test instead of one line. Alias to --format=terse"},
    {'\0', "exact", "", None, true, "Exactly match filters rather than by substring"},
    {'\0', "color", "auto|always|never", Single, true, COLOR_DESCRIPTION},
    {'\0', "format", "pretty|terse|json|junit", Single, true, FORMAT_DESCRIPTION},
    {'\0', "show-output", "", None, true, "Show captured stdout of successful tests"},
    {'Z', "", "unstable-options", Single, true, UNSTABLE_DESCRIPTION},
    {'\0', "report-time", "", None, true, REPORT_TIME_DESCRIPTION},
    {'\0', "ensure-time", "", None, true, ENSURE_TIME_DESCRIPTION},
    {'\0', "shuffle", "", None, true, "Run tests in random order"},
    {'\0', "shuffle-seed", "SEED", Single, true,
     "Run tests in random order; seed the random number generator with SEED"},
    {'\0', "nocapture", "", None, false, ""},
}};

}  // namespace ssap
