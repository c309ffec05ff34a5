// The environment variables that parsing reads, when it reads them, and the
// fatal stops that bad values cause.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "parse_outcome.h"
#include "scoped_environment.h"

namespace ssap::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

const Args UNSTABLE{"-Zunstable-options"};

// Puts the -Z option in front of the given arguments. It works on a copy, so the shared constant
// stays as it is.
Args unstable(Args more) {
  Args args = UNSTABLE;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The allowing variable is set before every test, so whether unstable options work depends on -Z
// alone unless a test changes the variable.
class CommandLineEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { environment.set("SCENARIO_ALLOW_UNSTABLE", "1"); }
  ScopedEnvironment environment;
};

// The text must be exactly 0 to leave capture on; an empty value, 00 and false all turn it off.
TEST_F(CommandLineEnvironment, CaptureOffVariableCountsUnlessZero) {
  EXPECT_FALSE(options_of({}).no_capture);
  for (const auto& [value, expected] : std::vector<std::pair<std::string, bool>>{
           {"1", true}, {"", true}, {"00", true}, {"false", true}, {"0", false}}) {
    SCOPED_TRACE(value);
    environment.set("SCENARIO_NOCAPTURE", value);
    EXPECT_EQ(options_of({}).no_capture, expected);
  }
  // The loop ends with the variable at 0, so these two show that either flag turns capture off in
  // spite of it.
  EXPECT_TRUE(options_of({"--no-capture"}).no_capture);
  EXPECT_TRUE(options_of({"--nocapture"}).no_capture);
}

// The variable is ignored without -Z, although the gate variable is set. It asks for shuffling but
// supplies no seed, and a value of 0 does not cancel the flag on the command line.
TEST_F(CommandLineEnvironment, ShuffleVariableCountsOnlyWithUnstableOptions) {
  environment.set("SCENARIO_SHUFFLE", "1");
  EXPECT_FALSE(options_of({}).shuffle);
  EXPECT_TRUE(options_of(UNSTABLE).shuffle);
  EXPECT_FALSE(options_of(UNSTABLE).shuffle_seed.has_value());
  environment.set("SCENARIO_SHUFFLE", "0");
  EXPECT_FALSE(options_of(UNSTABLE).shuffle);
  EXPECT_TRUE(options_of(unstable({"--shuffle"})).shuffle);
}

// A seed from the environment does not switch shuffling on by itself, and a seed on the command
// line replaces it: 7 wins over 42.
TEST_F(CommandLineEnvironment, ShuffleSeedVariableSuppliesTheSeedOrStops) {
  environment.set("SCENARIO_SHUFFLE_SEED", "+42");
  EXPECT_FALSE(options_of({}).shuffle_seed.has_value());
  EXPECT_EQ(options_of(UNSTABLE).shuffle_seed, 42u);
  EXPECT_FALSE(options_of(UNSTABLE).shuffle);
  EXPECT_EQ(options_of(unstable({"--shuffle-seed", "7"})).shuffle_seed, 7u);

  for (const std::string value : {"abc", "", "-1", "18446744073709551616"}) {
    SCOPED_TRACE(value);
    environment.set("SCENARIO_SHUFFLE_SEED", value);
    EXPECT_EQ(fatal_stop_of(UNSTABLE), "SCENARIO_SHUFFLE_SEED is `" + value + "`, should be a number.");
    // A seed on the command line means the variable is never read.
    EXPECT_EQ(options_of(unstable({"--shuffle-seed", "7"})).shuffle_seed, 7u);
    // Without -Z the variable is not consulted, so even a bad value does no harm.
    EXPECT_FALSE(options_of({}).shuffle_seed.has_value());
  }
}

// Each variable holds the warn and the critical time in milliseconds, separated by a comma: "+1,2"
// is a warning at 1 ms and a critical time of 2 ms. Asking for a time option with no variables set
// gives the defaults.
TEST_F(CommandLineEnvironment, TimeOptionsTakeThresholdsFromTheirVariables) {
  EXPECT_FALSE(options_of(UNSTABLE).time_options.has_value());
  const RunOptions defaults = options_of(unstable({"--report-time"}));
  ASSERT_TRUE(defaults.time_options.has_value());
  EXPECT_EQ(*defaults.time_options, TimeOptions{});

  environment.set("SCENARIO_TIME_UNIT", "+1,2");
  environment.set("SCENARIO_TIME_INTEGRATION", "500,500");
  environment.set("SCENARIO_TIME_DOCTEST", "0,18446744073709551615");
  const RunOptions configured = options_of(unstable({"--ensure-time"}));
  ASSERT_TRUE(configured.time_options.has_value());
  const TimeOptions& time = *configured.time_options;
  EXPECT_TRUE(time.fail_on_excess);
  EXPECT_EQ(time.unit_threshold, (TimeThreshold{milliseconds(1), milliseconds(2)}));
  EXPECT_EQ(time.integration_threshold, (TimeThreshold{milliseconds(500), milliseconds(500)}));
  // Beyond what the clock holds the value saturates instead of wrapping.
  EXPECT_EQ(time.doc_threshold, (TimeThreshold{milliseconds(0), nanoseconds::max()}));
  // The thresholds are still set here; what separates the two flags is that --ensure-time makes an
  // excess a failure and --report-time does not.
  EXPECT_FALSE(options_of(unstable({"--report-time"})).time_options->fail_on_excess);
}

// The clock counts nanoseconds: 9223372036854 ms is the last count that it
// holds, and every count above it is the clock's largest time, for the warn
// and the critical value alike.
TEST_F(CommandLineEnvironment, ThresholdsSaturateWhereTheClockEnds) {
  struct Case {
    std::string value;
    TimeThreshold threshold;
  };
  // In nanoseconds this is 9223372036854000000, which is 775807 below the largest signed 64-bit
  // value. One more millisecond would add 1000000 and overflow, so the next count must saturate.
  const nanoseconds last_whole = milliseconds(9'223'372'036'854);
  const Case cases[] = {
      {"9223372036854,9223372036854", {last_whole, last_whole}},
      {"9223372036854,9223372036855", {last_whole, nanoseconds::max()}},
      {"9223372036855,9223372036855", {nanoseconds::max(), nanoseconds::max()}},
      {"18446744073709551615,18446744073709551615", {nanoseconds::max(), nanoseconds::max()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    environment.set("SCENARIO_TIME_UNIT", c.value);
    // Equal warn and critical times are allowed, so the cases that saturate on both sides still
    // parse.
    const RunOptions options = options_of(unstable({"--ensure-time"}));
    ASSERT_TRUE(options.time_options.has_value());
    EXPECT_EQ(options.time_options->unit_threshold, c.threshold);
  }
}

// The value is split at its first comma and the parts are read from left to right. "5,6,7" gives 5
// and then "6,7", which is not a number; "500, 600" fails on the blank that stays in front of 600.
// The two times are compared once both are numbers, so "600,500" gets a message of its own.
TEST_F(CommandLineEnvironment, MalformedThresholdsAreFatalStops) {
  struct Case {
    std::string_view variable;
    std::string value;
    std::string message;
  };
  const std::vector<Case> cases{
      {"SCENARIO_TIME_UNIT", "500",
       "Duration variable SCENARIO_TIME_UNIT expected to have 2 numbers separated by comma, but got 500"},
      {"SCENARIO_TIME_DOCTEST", "",
       "Duration variable SCENARIO_TIME_DOCTEST expected to have 2 numbers separated by comma, but got "},
      {"SCENARIO_TIME_INTEGRATION", "500, 600",
       "Duration value in variable SCENARIO_TIME_INTEGRATION is expected to be a number, but got  600"},
      {"SCENARIO_TIME_UNIT", "5,6,7",
       "Duration value in variable SCENARIO_TIME_UNIT is expected to be a number, but got 6,7"},
      {"SCENARIO_TIME_UNIT", "x,y", "Duration value in variable SCENARIO_TIME_UNIT is expected to be a number, but got x"},
      {"SCENARIO_TIME_UNIT", ",5", "Duration value in variable SCENARIO_TIME_UNIT is expected to be a number, but got "},
      {"SCENARIO_TIME_UNIT", "18446744073709551616,1",
       "Duration value in variable SCENARIO_TIME_UNIT is expected to be a number, but got 18446744073709551616"},
      {"SCENARIO_TIME_INTEGRATION", "600,500", "Test execution warn time should be less or equal to the critical time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    // Each case has its own scope, since the cases set different variables and a bad value left
    // over from one could stop the parse of the next.
    ScopedEnvironment scope;
    scope.set("SCENARIO_ALLOW_UNSTABLE", "1");
    scope.set(c.variable, c.value);
    EXPECT_EQ(fatal_stop_of(unstable({"--report-time"})), c.message);
    // Not read without a time option, nor when an earlier check fails.
    EXPECT_FALSE(options_of(UNSTABLE).time_options.has_value());
    // The flag is refused at the gate, as -Z is absent, before the malformed variable could cause
    // a stop.
    EXPECT_EQ(error_of({"--report-time"}),
              "The \"report-time\" flag is accepted only on the development channel of the toolchain, "
              "with -Z unstable-options");
  }
}

// The first parse also has exclusive flags and a bad color, and the second a worker count of 0,
// yet the bad variable is what gets reported. Before the second parse the thresholds are made
// valid, so that the seed is the one bad value left in the environment.
TEST_F(CommandLineEnvironment, FatalStopsComeBeforeTheLaterChecks) {
  environment.set("SCENARIO_TIME_UNIT", "9,1");
  EXPECT_EQ(fatal_stop_of(unstable({"--ensure-time", "--include-ignored", "--ignored", "--color", "x"})),
            "Test execution warn time should be less or equal to the critical time");
  environment.set("SCENARIO_TIME_UNIT", "1,9");
  environment.set("SCENARIO_SHUFFLE_SEED", "x");
  EXPECT_EQ(fatal_stop_of(unstable({"--test-threads", "0"})), "SCENARIO_SHUFFLE_SEED is `x`, should be a number.");
}

// Any text but 0 would turn capture off, and any text at all opens the gate, so these values must
// be treated as absent and not as odd text. The same holds for the seed and the threshold, where
// bad text would be a fatal stop.
TEST_F(CommandLineEnvironment, ValuesThatAreNotTextCountAsUnset) {
  environment.set_not_text("SCENARIO_NOCAPTURE");
  environment.set_not_text("SCENARIO_SHUFFLE");
  environment.set_not_text("SCENARIO_SHUFFLE_SEED");
  environment.set_not_text("SCENARIO_TIME_UNIT");
  const RunOptions options = options_of(unstable({"--report-time"}));
  EXPECT_FALSE(options.no_capture);
  EXPECT_FALSE(options.shuffle);
  EXPECT_FALSE(options.shuffle_seed.has_value());
  ASSERT_TRUE(options.time_options.has_value());
  EXPECT_EQ(options.time_options->unit_threshold, TimeOptions{}.unit_threshold);
  // The gate is closed last, because the parse above needs it open.
  environment.set_not_text("SCENARIO_ALLOW_UNSTABLE");
  EXPECT_EQ(error_of(UNSTABLE), "the option `Z` is accepted only on the development channel of the toolchain");
}

}  // namespace
}  // namespace ssap::testing
