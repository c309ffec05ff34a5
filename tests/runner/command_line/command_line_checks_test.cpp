// What happens after scanning: the help check, the unstable gate and the
// value checks, each with its message, in their fixed order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse_outcome.h"
#include "scoped_environment.h"

namespace ssap::testing {
namespace {

// Starts with a space because it is joined directly to the word that says what was refused.
constexpr const char* CHANNEL_CLAUSE =
    " is accepted only on the development channel of the toolchain, with -Z unstable-options";

// Builds the expected gate message: "shuffle" and "flag" give: The "shuffle" flag is accepted only
// on the development channel, and so on.
std::string refusal(const std::string& name, const std::string& what) {
  return "The \"" + name + "\" " + what + CHANNEL_CLAUSE;
}

// gtest builds a new fixture for each test, so each has its own environment object. The tests
// count on the gate variable being unset until they set it.
class CommandLineChecks : public ::testing::Test {
 protected:
  ScopedEnvironment environment;
};

// Each list but the first two also holds something that a later check would refuse: a bad color,
// an unknown -Z value, two exclusive flags or an ungated --shuffle. The position of the help flag
// makes no difference.
TEST_F(CommandLineChecks, HelpWinsOverEveryLaterCheck) {
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"--help", "--color", "purple"},
                           Args{"--color", "purple", "--help"}, Args{"-Z", "bogus", "-h"},
                           Args{"--include-ignored", "--ignored", "--shuffle", "-h"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const CommandLine outcome = parse(args);
    ASSERT_TRUE(std::holds_alternative<HelpRequested>(outcome)) << describe(outcome);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test and the rest of the screen is left open.
    EXPECT_EQ(std::get<HelpRequested>(outcome).screen.whole().rfind("Usage: prog [OPTIONS] [FILTERS...]\n", 0), 0u);
  }
}

// Two conditions open the gate: the variable is set, and the value of -Z is exactly
// unstable-options. Without the variable even a wrong value gets the channel message; with it, a
// wrong value is named as unrecognized, and case counts.
TEST_F(CommandLineChecks, UnstableGateNeedsTheVariableAndTheExactValue) {
  const std::string channel = "the option `Z` is accepted only on the development channel of the toolchain";
  expect_errors({
      {{"-Z", "unstable-options"}, channel},
      {{"-Z", "bogus"}, channel},  // the variable is checked first
      {{"-Zunstable-options", "--shuffle"}, channel},
  });
  environment.set("SCENARIO_ALLOW_UNSTABLE", "");  // any value opens the gate, even an empty one
  expect_errors({
      {{"-Z", "bogus"}, "Unrecognized option to `Z`"},
      {{"-Z", "Unstable-Options"}, "Unrecognized option to `Z`"},
      {{"-Z="}, "Unrecognized option to `Z`"},
  });
  EXPECT_TRUE(options_of({"-Z", "unstable-options", "--shuffle"}).shuffle);
}

// The gate comes before the values are looked at, so a seed of x gets the same refusal as a seed
// of 1. Where several options are given, the run-in-process flag is refused first, the time flags
// before shuffle, shuffle before its seed, and the seed before the format.
TEST_F(CommandLineChecks, UnstableOptionsAreRefusedWithoutTheGateInTheirOrder) {
  environment.set("SCENARIO_ALLOW_UNSTABLE", "1");  // the variable alone enables nothing
  expect_errors({
      {{"--force-run-in-process"}, refusal("force-run-in-process", "flag")},
      {{"--exclude-should-panic"}, refusal("exclude-should-panic", "flag")},
      {{"--fail-fast"}, refusal("fail-fast", "flag")},
      {{"--report-time"}, refusal("report-time", "flag")},
      {{"--ensure-time"}, refusal("ensure-time", "flag")},
      {{"--shuffle"}, refusal("shuffle", "flag")},
      {{"--shuffle-seed", "1"}, refusal("shuffle-seed", "option")},
      {{"--shuffle-seed", "x"}, refusal("shuffle-seed", "option")},
      {{"--format", "json"}, refusal("json", "format")},
      {{"--format=junit"}, refusal("junit", "format")},
      // Several at once: the fixed order decides, not the command line's.
      {{"--ensure-time", "--report-time", "--force-run-in-process"}, refusal("force-run-in-process", "flag")},
      {{"--shuffle", "--fail-fast", "--exclude-should-panic"}, refusal("exclude-should-panic", "flag")},
      {{"--shuffle-seed", "1", "--shuffle", "--ensure-time"}, refusal("ensure-time", "flag")},
      {{"--format", "json", "--shuffle-seed", "1", "--shuffle"}, refusal("shuffle", "flag")},
      {{"--format", "json", "--shuffle-seed", "x"}, refusal("shuffle-seed", "option")},
  });
}

// With the variable and -Z both present the same options take effect. The seed is the largest
// 64-bit value, 2 to the power 64 minus 1, and a leading plus is allowed. No time flag is given,
// so the time options stay empty.
TEST_F(CommandLineChecks, UnstableOptionsAreAcceptedBehindTheGate) {
  environment.set("SCENARIO_ALLOW_UNSTABLE", "1");
  const RunOptions options =
      options_of({"-Zunstable-options", "--force-run-in-process", "--exclude-should-panic", "--fail-fast",
                  "--shuffle", "--shuffle-seed", "+18446744073709551615", "--format", "junit"});
  EXPECT_TRUE(options.force_in_process);
  EXPECT_TRUE(options.exclude_expected_failures);
  EXPECT_TRUE(options.fail_fast);
  EXPECT_TRUE(options.shuffle);
  EXPECT_EQ(options.shuffle_seed, 18446744073709551615u);
  EXPECT_EQ(options.format, ReportFormat::Junit);
  EXPECT_FALSE(options.time_options.has_value());
  // json needs a parse of its own, as a command line may give --format once.
  EXPECT_EQ(options_of({"-Zunstable-options", "--format=json"}).format, ReportFormat::Json);
}

// Three different reasons are told apart: nothing to parse, a character that is not a digit (the
// minus sign and the leading space both count as one), and a value one above the 64-bit maximum.
TEST_F(CommandLineChecks, ShuffleSeedValueMustBeANumber) {
  environment.set("SCENARIO_ALLOW_UNSTABLE", "1");
  const std::string prefix = "argument for --shuffle-seed must be a number (error: ";
  expect_errors({
      {{"-Zunstable-options", "--shuffle-seed="}, prefix + "cannot parse integer from empty string)"},
      {{"-Zunstable-options", "--shuffle-seed", "-1"}, prefix + "invalid digit found in string)"},
      {{"-Zunstable-options", "--shuffle-seed", " 1"}, prefix + "invalid digit found in string)"},
      {{"-Zunstable-options", "--shuffle-seed", "18446744073709551616"},
       prefix + "number too large to fit in target type)"},
  });
}

// The two flags for ignored scenarios exclude each other, so they are tried in separate parses.
// --bench alone turns the tests off, and adding --test brings them back beside the benchmarks.
TEST_F(CommandLineChecks, PlainFlagsAndTheirCombinations) {
  const RunOptions flags = options_of({"--list", "--exact", "--show-output", "--include-ignored", "f"});
  EXPECT_TRUE(flags.list_only);
  EXPECT_TRUE(flags.exact_match);
  EXPECT_TRUE(flags.show_output);
  EXPECT_EQ(flags.ignored_mode, IgnoredMode::Include);
  EXPECT_EQ(options_of({"--ignored"}).ignored_mode, IgnoredMode::Only);

  const RunOptions bench = options_of({"--bench"});
  EXPECT_TRUE(bench.run_benchmarks);
  EXPECT_FALSE(bench.run_tests);
  const RunOptions both = options_of({"--bench", "--test"});
  EXPECT_TRUE(both.run_benchmarks);
  EXPECT_TRUE(both.run_tests);
  EXPECT_TRUE(options_of({"--test"}).run_tests);
  EXPECT_FALSE(options_of({"--test"}).run_benchmarks);
}

// The path is kept untouched, blanks included, and an empty value is stored as an empty path
// instead of being refused. The warning travels with the parsed result, so a parse that ends in an
// error has none to give.
TEST_F(CommandLineChecks, LogfileIsKeptAsGivenWithADeprecationWarning) {
  const ParsedCommandLine parsed = parsed_of({"--logfile", "out dir/log.txt"});
  EXPECT_EQ(parsed.options.log_file, "out dir/log.txt");
  EXPECT_EQ(parsed.warning, "warning: `--logfile` is deprecated");
  EXPECT_EQ(parsed_of({"--logfile="}).options.log_file, "");
  EXPECT_FALSE(parsed_of({"--list"}).warning.has_value());
  // The warning is for a run that goes ahead only.
  EXPECT_EQ(error_of({"--logfile", "x", "--color", "purple"}),
            "argument for --color must be auto, always, or never (was purple)");
}

// Leading zeros and a plus sign are accepted, so 0012 is 12. The text is parsed first and compared
// with zero afterwards: +0 and 00 parse to zero and get the zero message, while -0 fails at its
// minus sign and gets the digit message. A sign with no digits after it is an invalid digit, not
// an empty string.
TEST_F(CommandLineChecks, WorkerCountMustBeAPositiveNumber) {
  EXPECT_EQ(options_of({"--test-threads", "1"}).worker_count, 1u);
  EXPECT_EQ(options_of({"--test-threads", "0012"}).worker_count, 12u);
  EXPECT_EQ(options_of({"--test-threads", "18446744073709551615"}).worker_count, 18446744073709551615u);
  const std::string prefix = "argument for --test-threads must be a number > 0 (error: ";
  expect_errors({
      {{"--test-threads", "0"}, "argument for --test-threads must not be 0"},
      {{"--test-threads", "+0"}, "argument for --test-threads must not be 0"},
      {{"--test-threads", "00"}, "argument for --test-threads must not be 0"},
      {{"--test-threads="}, prefix + "cannot parse integer from empty string)"},
      {{"--test-threads", "+"}, prefix + "invalid digit found in string)"},
      {{"--test-threads", "-"}, prefix + "invalid digit found in string)"},
      {{"--test-threads", "-0"}, prefix + "invalid digit found in string)"},
      {{"--test-threads", "4x"}, prefix + "invalid digit found in string)"},
      {{"--test-threads", "18446744073709551616"}, prefix + "number too large to fit in target type)"},
  });
}

// Quiet selects the terse format, but an explicit --format overrides it: -q with pretty gives
// pretty. Values are compared with their case, so Always and JSON are refused, and the message
// quotes them as typed.
TEST_F(CommandLineChecks, ColorAndFormatValuesAreExact) {
  EXPECT_EQ(options_of({"--color", "auto"}).color, ColorChoice::Auto);
  EXPECT_EQ(options_of({"--color", "always"}).color, ColorChoice::Always);
  EXPECT_EQ(options_of({"--color=never"}).color, ColorChoice::Never);
  EXPECT_EQ(options_of({"-q"}).format, ReportFormat::Terse);
  EXPECT_EQ(options_of({"--quiet"}).format, ReportFormat::Terse);
  EXPECT_EQ(options_of({"-q", "--format", "pretty"}).format, ReportFormat::Pretty);
  EXPECT_EQ(options_of({"--format", "terse"}).format, ReportFormat::Terse);
  expect_errors({
      {{"--color", "Always"}, "argument for --color must be auto, always, or never (was Always)"},
      {{"--color="}, "argument for --color must be auto, always, or never (was )"},
      {{"--format", "JSON"}, "argument for --format must be pretty, terse, json or junit (was JSON)"},
      {{"--format", "xml"}, "argument for --format must be pretty, terse, json or junit (was xml)"},
  });
}

// Each list breaks several rules and must report the earliest. The order seen here is the flag
// gates, the exclusive pair, the worker count, the color and then the format. The gate on the json
// and junit formats belongs to the format check, so a bad color is reported before it, while an
// ungated --shuffle is reported before the color.
TEST_F(CommandLineChecks, LaterChecksWaitForEarlierOnes) {
  expect_errors({
      {{"--format", "junit", "--include-ignored", "--ignored"},
       "the options --include-ignored and --ignored are mutually exclusive"},
      {{"--test-threads", "0", "--ignored", "--include-ignored"},
       "the options --include-ignored and --ignored are mutually exclusive"},
      {{"--format", "bad", "--color", "bad", "--test-threads", "0"}, "argument for --test-threads must not be 0"},
      {{"--format", "bad", "--color", "bad"}, "argument for --color must be auto, always, or never (was bad)"},
      {{"--format", "json", "--color", "bad"}, "argument for --color must be auto, always, or never (was bad)"},
      {{"--color", "bad", "--shuffle"}, refusal("shuffle", "flag")},
  });
}

}  // namespace
}  // namespace ssap::testing
