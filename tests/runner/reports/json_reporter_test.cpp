/*
 * Holds JsonReporter to the exact bytes it writes, one JSON object per line, by comparing what a
 * StringOutput captured with expected text. Whole runs go through DrivenRun, which passes events
 * to the reporter and ends the run; single lines come from calling the reporter directly. Two
 * small builders make the expected started and result lines, so a change to their spacing or key
 * order belongs there, while suite, timeout and discovery lines are spelled out where they are
 * checked. Each reporter gets a StringOutput of its own, because the checks compare everything
 * captured.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "runner/reports/json_reporter.h"
#include "tests/runner/reports/json_listing.h"
#include "tests/runner/reports/report_driver.h"

namespace ssap::testing {
namespace {



// The name goes in unescaped, so this fits only names that need no escaping.
std::string started(std::string_view name) {
  return "{ \"type\": \"test\", \"event\": \"started\", \"name\": \"" + std::string(name) + "\" }\n";
}

// `rest` is raw JSON that begins with the quoted event word and may go on with further members, as
// in "ok", "exec_time": 0. Nothing is escaped here, so the caller passes name and texts already
// escaped.
std::string result_line(std::string_view name, std::string_view rest) {
  return "{ \"type\": \"test\", \"name\": \"" + std::string(name) + "\", \"event\": " + std::string(rest) + " }\n";
}

// The one result line that `result` produces, with show_output as given.
std::string result_text(const CompletedScenario& result, bool show_output = false) {
  StringOutput output;
  JsonReporter reporter(output, {.show_output = show_output});
  reporter.scenario_result(result, RunTally{});
  // One write means the line left in one piece. The check is non-fatal, since ASSERT_EQ cannot be
  // used in a function that returns a value; the caller still gets the text to compare.
  EXPECT_EQ(output.writes().size(), 1U);
  return output.text();
}

TEST(JsonReporter, DefaultRunWritesOneWholeLinePerEvent) {
  StringOutput output;
  JsonReporter reporter(output);
  DrivenRun run(reporter, output);
  EXPECT_TRUE(run.play(4,
                       {completed(STARTUP, ScenarioOutcome::passed()), completed(WRAPPER, ScenarioOutcome::passed()),
                        completed(CLEAR, ScenarioOutcome::passed()), completed(HANDOFF, ScenarioOutcome::passed())},
                       std::chrono::milliseconds(530)));

  // All started lines come before the first result line, and both groups keep the order in which
  // the results were given. The 530 ms of the run appear as 0.53 seconds in the closing line.
  const std::vector<std::string> expected = {
      "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 4 }\n",
      started(STARTUP.name),
      started(WRAPPER.name),
      started(CLEAR.name),
      started(HANDOFF.name),
      result_line(STARTUP.name, "\"ok\""),
      result_line(WRAPPER.name, "\"ok\""),
      result_line(CLEAR.name, "\"ok\""),
      result_line(HANDOFF.name, "\"ok\""),
      "{ \"type\": \"suite\", \"event\": \"ok\", \"passed\": 4, \"failed\": 0, \"ignored\": 0, "
      "\"measured\": 0, \"filtered_out\": 0, \"exec_time\": 0.53 }\n",
  };
  // Comparing the list of writes rather than the joined text also fails when a line is split over
  // two writes or two lines share one.
  EXPECT_EQ(output.writes(), expected);
  // As many flushes as lines: 1 suite start, 4 starts, 4 results and 1 suite end make 10.
  EXPECT_EQ(output.flushes(), static_cast<int>(expected.size()));
  EXPECT_EQ(output.color_switches(), 0);
}

TEST(JsonReporter, FailedRunAndEmptySelection) {
  StringOutput failed_output;
  JsonReporter failed_reporter(failed_output);
  DrivenRun failed(failed_reporter, failed_output);
  failed.event(event::FilteredOut{2});
  EXPECT_FALSE(failed.play(2,
                           {completed(WRAPPER, ScenarioOutcome::failed(), "boom\n"),
                            completed(HANDOFF, ScenarioOutcome::passed(), "chatter")},
                           std::chrono::seconds(2)));
  // Only the closing line matters here. The count sent before play() arrives as filtered_out 2,
  // and two whole seconds are written as 2, without a decimal point.
  EXPECT_EQ(failed_output.writes().back(),
            "{ \"type\": \"suite\", \"event\": \"failed\", \"passed\": 1, \"failed\": 1, \"ignored\": 0, "
            "\"measured\": 0, \"filtered_out\": 2, \"exec_time\": 2 }\n");

  StringOutput empty_output;
  JsonReporter empty_reporter(empty_output);
  DrivenRun empty(empty_reporter, empty_output);
  empty.event(event::FilteredOut{4});
  EXPECT_TRUE(empty.play(0, {}));
  // The whole text is compared, which shows that the filtered count gets no line of its own and
  // that a run without scenarios still opens and closes its suite, with success.
  EXPECT_EQ(empty_output.text(),
            "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 0 }\n"
            "{ \"type\": \"suite\", \"event\": \"ok\", \"passed\": 0, \"failed\": 0, \"ignored\": 0, "
            "\"measured\": 0, \"filtered_out\": 4, \"exec_time\": 0 }\n");
}

TEST(JsonReporter, ShuffleSeedAndTimeoutLines) {
  StringOutput output;
  JsonReporter reporter(output);
  // The seed is 2^64 - 1, the largest 64-bit value. It must come out digit for digit, which a
  // signed type or a double on the way would prevent.
  reporter.run_start(4, 18446744073709551615ULL);
  reporter.long_running(CLEAR);
  EXPECT_EQ(output.text(),
            "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 4, "
            "\"shuffle_seed\": 18446744073709551615 }\n"
            "{ \"type\": \"test\", \"event\": \"timeout\", \"name\": \"" +
                std::string(CLEAR.name) + "\" }\n");
}

TEST(JsonReporter, ResultLinesCarryTimeOutputAndTheExtraOfTheirOutcome) {
  ScenarioDescriptor ignored_with_message = STARTUP;
  ignored_with_message.ignore = true;
  ignored_with_message.ignore_message = "needs \"net\"";
  const std::string n(STARTUP.name);

  // Members follow a fixed order: exec_time, stdout, then message or reason. Output of a failed
  // scenario is always shown, that of a passed one only with show_output, and empty output gives
  // no stdout member in either case. A measured time of zero is written as 0, while a result
  // without a time has no exec_time; 12,500 microseconds give 0.0125. Literals such as "a\xFF" "b"
  // are split because a hex escape would otherwise take the following b as another digit.
  const struct {
    CompletedScenario result;
    bool show_output;
    std::string rest;
  } cases[] = {
      // A line end in the output stays inside the one line, as "\n".
      {completed(STARTUP, ScenarioOutcome::failed(), "line one\nline two\n"), false,
       "\"failed\", \"stdout\": \"line one\\nline two\\n\""},
      {completed(STARTUP, ScenarioOutcome::passed(), "said something"), false, "\"ok\""},
      {completed(STARTUP, ScenarioOutcome::passed(), "said something"), true,
       "\"ok\", \"stdout\": \"said something\""},
      {completed(STARTUP, ScenarioOutcome::passed()), true, "\"ok\""},
      {completed(STARTUP, ScenarioOutcome::failed()), false, "\"failed\""},
      {completed(STARTUP, ScenarioOutcome::passed(), {}, std::chrono::microseconds(12'500)), false,
       "\"ok\", \"exec_time\": 0.0125"},
      {completed(STARTUP, ScenarioOutcome::passed(), {}, Duration::zero()), false, "\"ok\", \"exec_time\": 0"},
      {completed(STARTUP, ScenarioOutcome::failed_with_reason("did not \"fail\"\nat x"), "out",
                 std::chrono::seconds(3)),
       false, "\"failed\", \"exec_time\": 3, \"stdout\": \"out\", \"message\": \"did not \\\"fail\\\"\\nat x\""},
      {completed(STARTUP, ScenarioOutcome::time_limit_failed(), "slow", std::chrono::seconds(130)), false,
       "\"failed\", \"exec_time\": 130, \"stdout\": \"slow\", \"reason\": \"time limit exceeded\""},
      {completed(STARTUP, ScenarioOutcome::ignored()), false, "\"ignored\""},
      {completed(ignored_with_message, ScenarioOutcome::ignored()), false,
       "\"ignored\", \"message\": \"needs \\\"net\\\"\""},
      // Invalid UTF-8 in the output: one U+FFFD per maximal subpart.
      {completed(STARTUP, ScenarioOutcome::failed(), "a\xFF" "b\xE2\x82" "c\xE2\x82\xAC"), false,
       "\"failed\", \"stdout\": \"a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xE2\x82\xAC\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(result_text(c.result, c.show_output), result_line(n, c.rest)) << c.rest;
  }
}

TEST(JsonReporter, TextsAreEscapedByteByByte) {
  const struct {
    std::string bytes;
    std::string escaped;
  } cases[] = {
      {"\"\\", "\\\"\\\\"},
      {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
      {std::string("\0\x01\x1b\x1f", 4), "\\u0000\\u0001\\u001b\\u001f"},
      {"\x0b\x7f", "\\u000b\\u007f"},
      {" /~<>&'", " /~<>&'"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    ScenarioDescriptor descriptor = STARTUP;
    // The same bytes serve as name and as output, so one case holds both members to the same
    // escaping.
    descriptor.name = c.bytes;
    EXPECT_EQ(result_text(completed(descriptor, ScenarioOutcome::failed(), c.bytes)),
              result_line(c.escaped, "\"failed\", \"stdout\": \"" + c.escaped + "\""))
        << c.escaped;
  }
}

TEST(JsonReporter, ListingWritesDiscoveryLinesWithPositions) {
  StringOutput output;
  JsonReporter reporter(output);
  list_four_scenarios(reporter);
  EXPECT_EQ(output.writes(), FOUR_LISTED_JSON);
}

TEST(JsonReporter, DiscoveredIgnoredEntryAndBenchmarkCounts) {
  StringOutput output;
  JsonReporter reporter(output);
  ScenarioDescriptor descriptor = HANDOFF;
  descriptor.ignore = true;
  descriptor.ignore_message = "flaky\ttoday";
  descriptor.source_path = "scenarios\\handoff_child.cpp";
  reporter.scenario_discovered(descriptor, "benchmark");
  // The total is tests plus benchmarks, 3 + 2 = 5; the ignored entry is not added on top.
  ListTally tally;
  tally.tests = 3;
  tally.benchmarks = 2;
  tally.ignored = 1;
  reporter.discovery_finish(tally);
  // The second argument of scenario_discovered() becomes the type. Tab and backslash are escaped
  // in the message and the path, and the positions come with the copy of HANDOFF, so moving that
  // descriptor changes this text.
  EXPECT_EQ(output.text(),
            "{ \"type\": \"benchmark\", \"event\": \"discovered\", \"name\": \"rejects_silently_when_handoff_child\", "
            "\"ignore\": true, \"ignore_message\": \"flaky\\ttoday\", "
            "\"source_path\": \"scenarios\\\\handoff_child.cpp\", \"start_line\": 29, \"start_col\": 6, "
            "\"end_line\": 29, \"end_col\": 41 }\n"
            "{ \"type\": \"suite\", \"event\": \"completed\", \"tests\": 3, \"benchmarks\": 2, \"total\": 5, "
            "\"ignored\": 1 }\n");
}

}  // namespace
}  // namespace ssap::testing
