/*
 * Holds the text of PrettyReporter to exact bytes: header, result lines, the sections for
 * successes and failures, and the summary. Runs are fed as events through DrivenRun, and the
 * checks compare all text captured so far, so a check between two events also fixes when text
 * appears. With `concurrent` set, a result line is written whole at completion; otherwise its name
 * part is written at the start and its result word at the finish. Colours are made visible as
 * marks in the text, which lets one string comparison cover them too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "runner/reports/pretty_reporter.h"
#include "tests/runner/reports/report_driver.h"

namespace ssap::testing {
namespace {

using std::chrono::milliseconds;

// Fits a run of four passed scenarios ended by finish() without a time, which leads to 0.53s. The
// leading line end makes the blank line between the last result and the summary.
const std::string SUMMARY_OK =
    "\ntest result: ok. 4 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; finished in 0.53s\n\n";

TEST(PrettyReport, ConcurrentRunWritesWholeLinesInCompletionOrder) {
  StringOutput output;
  PrettyReporter reporter(output, {.concurrent = true});
  DrivenRun run(reporter, output);
  run.event(event::FilteredOut{0}).event(event::Planned{4, std::nullopt});
  for (const auto& d : FOUR) run.event(starting(d));
  // All four scenarios have started, yet only the header is out. With several workers, name parts
  // written at the start would run into each other.
  EXPECT_EQ(output.text(), "\nrunning 4 tests\n");
  // The finishing order 2, 0, 3, 1 differs from the starting order, so the expected lines can only
  // come from the order of completion.
  run.event(finished(FOUR[2], ScenarioOutcome::passed()))
      .event(finished(FOUR[0], ScenarioOutcome::passed()))
      .event(finished(FOUR[3], ScenarioOutcome::passed()))
      .event(finished(FOUR[1], ScenarioOutcome::passed()));
  EXPECT_TRUE(run.finish());
  EXPECT_EQ(output.text(),
            "\nrunning 4 tests\n"
            "test rejects_mendrel_wrapper_agent_type ... ok\n"
            "test coexists_with_orrelum_reorientation_on_clear ... ok\n"
            "test rejects_silently_when_handoff_child ... ok\n"
            "test emits_auto_pick_on_clean_startup ... ok\n" +
                SUMMARY_OK);
  EXPECT_TRUE(run.all_flushed());
}

TEST(PrettyReport, OneWorkerBeginsEachLineWhenItsScenarioStarts) {
  StringOutput output;
  PrettyReporter reporter(output);
  DrivenRun run(reporter, output);
  run.event(event::FilteredOut{0}).event(event::Planned{4, std::nullopt});
  std::string expected = "\nrunning 4 tests\n";
  for (const auto& d : FOUR) {
    run.event(starting(d));
    // The line stays open after the name part, with no line end until the result arrives. Checking
    // inside the loop is what proves this; the final text alone would be the same if whole lines
    // were written at the finish.
    expected += "test " + std::string(d.name) + " ... ";
    EXPECT_EQ(output.text(), expected);
    run.event(finished(d, ScenarioOutcome::passed()));
    expected += "ok\n";
  }
  EXPECT_TRUE(run.finish());
  EXPECT_EQ(output.text(), expected + SUMMARY_OK);
  EXPECT_TRUE(run.all_flushed());
}

TEST(PrettyReport, ColourMarksTheResultWordsOnly) {
  // These colours show up as readable marks in the captured text, so the expected strings state
  // exactly where a colour begins and ends.
  StringOutput output(marked_colors());
  PrettyReporter reporter(output, {.use_color = true, .concurrent = true});
  DrivenRun run(reporter, output);
  ScenarioDescriptor noted = scenario("skipped_with_reason");
  noted.ignore = true;
  noted.ignore_message = "needs a network";
  const ScenarioDescriptor plain_ignored = [] {
    ScenarioDescriptor d = scenario("skipped_plainly");
    d.ignore = true;
    return d;
  }();
  run.event(event::FilteredOut{0}).event(event::Planned{5, std::nullopt});
  run.event(finished(FOUR[0], ScenarioOutcome::passed()))
      .event(finished(FOUR[1], ScenarioOutcome::failed()))
      .event(finished(FOUR[2], ScenarioOutcome::time_limit_failed()))
      .event(finished(noted, ScenarioOutcome::ignored()))
      .event(finished(plain_ignored, ScenarioOutcome::ignored()));
  EXPECT_FALSE(run.finish());
  // Failures by time limit get sections of their own but count with the others, hence 2 failed.
  // Each heading appears twice, first above the captured outputs and then above the names; the
  // first is empty here because no failed scenario has output. The colour takes in the whole
  // result, including the note on the time limit or the ignore message, but never the scenario
  // name.
  EXPECT_EQ(output.text(),
            "\nrunning 5 tests\n"
            "test coexists_with_orrelum_reorientation_on_clear ... <green>ok</>\n"
            "test emits_auto_pick_on_clean_startup ... <red>FAILED</>\n"
            "test rejects_mendrel_wrapper_agent_type ... <red>FAILED (time limit exceeded)</>\n"
            "test skipped_with_reason ... <yellow>ignored, needs a network</>\n"
            "test skipped_plainly ... <yellow>ignored</>\n"
            "\nfailures:\n"
            "\nfailures:\n"
            "    emits_auto_pick_on_clean_startup\n"
            "\nfailures (time limit exceeded):\n"
            "\nfailures (time limit exceeded):\n"
            "    rejects_mendrel_wrapper_agent_type\n"
            "\ntest result: <red>FAILED</>. 1 passed; 2 failed; 2 ignored; 0 measured; 0 filtered out; "
            "finished in 0.53s\n\n");
}

TEST(PrettyReport, OneFailureShowsItsOutputInTheFailuresSection) {
  StringOutput output;
  PrettyReporter reporter(output, {.concurrent = true});
  DrivenRun run(reporter, output);
  // Starts and ends with a line end, which shows that the section prints the output as captured,
  // without trimming it.
  const std::string message =
      "\nthread 'rejects_mendrel_wrapper_agent_type' (4242) failed at scenarios/wrapper_agent.cpp:30:5:\n"
      "expected no auto-pick block; got stdout:\n<zor-live-auto-pick>\n";
  run.event(event::FilteredOut{0}).event(event::Planned{4, std::nullopt});
  run.event(finished(FOUR[0], ScenarioOutcome::passed()))
      .event(finished(FOUR[2], ScenarioOutcome::failed(), message))
      .event(finished(FOUR[1], ScenarioOutcome::passed(), "passing chatter is not shown\n"))
      .event(finished(FOUR[3], ScenarioOutcome::passed()));
  EXPECT_FALSE(run.finish(milliseconds(1234)));
  // One line end is added after the output even if it already ends with one, and the next heading
  // brings its own blank line, so two blank lines stand between them. Output of the passed
  // scenario is left out without show_output. The time is rounded to two decimals: 1234 ms give
  // 1.23s.
  EXPECT_EQ(output.text(),
            "\nrunning 4 tests\n"
            "test coexists_with_orrelum_reorientation_on_clear ... ok\n"
            "test rejects_mendrel_wrapper_agent_type ... FAILED\n"
            "test emits_auto_pick_on_clean_startup ... ok\n"
            "test rejects_silently_when_handoff_child ... ok\n"
            "\nfailures:\n"
            "\n---- rejects_mendrel_wrapper_agent_type stdout ----\n" +
                message +
                "\n"
                "\nfailures:\n"
                "    rejects_mendrel_wrapper_agent_type\n"
                "\ntest result: FAILED. 3 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out; "
                "finished in 1.23s\n\n");
}

TEST(PrettyReport, ShowOutputListsSuccessesWithTheirOutputDecodedAndNamesSorted) {
  StringOutput output;
  PrettyReporter reporter(output, {.concurrent = true, .show_output = true});
  DrivenRun run(reporter, output);
  run.event(event::FilteredOut{0}).event(event::Planned{4, std::nullopt});
  run.event(finished(FOUR[3], ScenarioOutcome::passed(), "handoff says hi\n"))
      .event(finished(FOUR[1], ScenarioOutcome::passed()))
      .event(finished(FOUR[0], ScenarioOutcome::passed(), "bad byte \xFF and a cut \xE2\x82"))
      .event(finished(FOUR[2], ScenarioOutcome::passed()));
  EXPECT_TRUE(run.finish());
  // Output blocks follow the order of completion, while the list of names is sorted. Scenarios
  // without output get no block but are still listed. The lone byte 0xFF and the cut-off sequence
  // E2 82 each turn into one U+FFFD. The blank line before the first block is not repeated before
  // the second; the gap there comes from the line end added after the output.
  EXPECT_EQ(output.text(),
            "\nrunning 4 tests\n"
            "test rejects_silently_when_handoff_child ... ok\n"
            "test emits_auto_pick_on_clean_startup ... ok\n"
            "test coexists_with_orrelum_reorientation_on_clear ... ok\n"
            "test rejects_mendrel_wrapper_agent_type ... ok\n"
            "\nsuccesses:\n"
            "\n---- rejects_silently_when_handoff_child stdout ----\nhandoff says hi\n\n"
            "---- coexists_with_orrelum_reorientation_on_clear stdout ----\n"
            "bad byte \xEF\xBF\xBD and a cut \xEF\xBF\xBD\n"
            "\nsuccesses:\n"
            "    coexists_with_orrelum_reorientation_on_clear\n"
            "    emits_auto_pick_on_clean_startup\n"
            "    rejects_mendrel_wrapper_agent_type\n"
            "    rejects_silently_when_handoff_child\n" +
                SUMMARY_OK);
}

TEST(PrettyReport, ShowOutputPrintsTheSuccessesSectionEvenWhenEmpty) {
  StringOutput output;
  PrettyReporter reporter(output, {.concurrent = true, .show_output = true});
  DrivenRun run(reporter, output);
  run.event(event::FilteredOut{4}).event(event::Planned{0, std::nullopt});
  EXPECT_TRUE(run.finish(milliseconds(4)));
  // With show_output both headings are printed even though no scenario ran. The 4 ms are too short
  // to show in two decimals.
  EXPECT_EQ(output.text(),
            "\nrunning 0 tests\n"
            "\nsuccesses:\n"
            "\nsuccesses:\n"
            "\ntest result: ok. 0 passed; 0 failed; 0 ignored; 0 measured; 4 filtered out; finished in 0.00s\n\n");
}

TEST(PrettyReport, HeaderAndSummaryFollowTheCountsAndTheSeed) {
  struct Case {
    std::size_t planned;
    std::size_t filtered_out;
    std::optional<std::uint64_t> seed;
    std::string header;
  };
  // The singular is used for exactly 1, so 0 takes the plural. The seed is the largest 64-bit
  // value and must be printed in full.
  const Case cases[] = {
      {1, 3, std::nullopt, "\nrunning 1 test\n"},
      {0, 4, std::nullopt, "\nrunning 0 tests\n"},
      {4, 0, 18446744073709551615u, "\nrunning 4 tests (shuffle seed: 18446744073709551615)\n"},
  };
  for (const Case& c : cases) {
    StringOutput output;
    PrettyReporter reporter(output, {.concurrent = true});
    DrivenRun run(reporter, output);
    run.event(event::FilteredOut{c.filtered_out}).event(event::Planned{c.planned, c.seed});
    // Nothing is reported as finished, so the summary says 0 passed whatever was planned, and the
    // run still counts as a success. 2996 ms must be rounded to 3.00s; cutting off the digits
    // would give 2.99s.
    EXPECT_TRUE(run.finish(milliseconds(2996)));
    EXPECT_EQ(output.text(), c.header + "\ntest result: ok. 0 passed; 0 failed; 0 ignored; 0 measured; " +
                                 std::to_string(c.filtered_out) + " filtered out; finished in 3.00s\n\n");
  }
}

TEST(PrettyReport, ExecutionTimeIsColouredByTheThresholdsOfTheScenarioKind) {
  // The first value of each threshold is where yellow begins, the second where red begins. No
  // threshold is set for the unspecified kind, whose cases therefore rest on built-in limits of 60
  // and 120 seconds.
  TimeOptions times;
  times.integration_threshold = {milliseconds(500), milliseconds(1000)};
  times.unit_threshold = {milliseconds(50), milliseconds(100)};
  const ScenarioDescriptor integration = scenario("integration_case");
  const ScenarioDescriptor unit = scenario("unit_case", ScenarioKind::Unit);
  const ScenarioDescriptor unspecified = scenario("unspecified_case", ScenarioKind::Unspecified);
  struct Case {
    const ScenarioDescriptor* descriptor;
    Duration time;
    std::string coloured;
  };
  // Limits are inclusive: 499 ms is plain, 500 ms yellow and 1000 ms red. The exact time is
  // compared, not the printed one, so 999,999,999 ns print as 1.000s and are still yellow. The
  // blank before the time lies inside the colour.
  const Case cases[] = {
      {&integration, std::chrono::microseconds(12345), " <0.012s>"},
      {&integration, milliseconds(499), " <0.499s>"},
      {&integration, milliseconds(500), "<yellow> <0.500s></>"},
      {&integration, std::chrono::nanoseconds(999'999'999), "<yellow> <1.000s></>"},
      {&integration, milliseconds(1000), "<red> <1.000s></>"},
      {&unit, milliseconds(50), "<yellow> <0.050s></>"},
      {&unit, milliseconds(100), "<red> <0.100s></>"},
      {&unspecified, std::chrono::seconds(59), " <59.000s>"},
      {&unspecified, std::chrono::seconds(60), "<yellow> <60.000s></>"},
      {&unspecified, std::chrono::seconds(120), "<red> <120.000s></>"},
  };
  for (const Case& c : cases) {
    for (const bool use_color : {true, false}) {
      StringOutput output(marked_colors());
      PrettyReporter reporter(output, {.use_color = use_color, .concurrent = true, .time_options = times});
      DrivenRun run(reporter, output);
      run.event(finished(*c.descriptor, ScenarioOutcome::passed(), {}, c.time));
      // The plain form is derived from the coloured one by removing the marks, so each case needs
      // only one expected string.
      std::string time_part = c.coloured;
      if (!use_color) {
        for (const std::string_view mark : {"<yellow>", "<red>", "</>"}) {
          // Most marks are absent from a given case, and erase() throws when handed npos, hence
          // the test. Removing one occurrence is enough, as no mark appears twice in a string.
          if (const auto at = time_part.find(mark); at != std::string::npos) time_part.erase(at, mark.size());
        }
      }
      const std::string ok = use_color ? "<green>ok</>" : "ok";
      EXPECT_EQ(output.text(), "test " + std::string(c.descriptor->name) + " ... " + ok + time_part + "\n")
          << c.coloured << (use_color ? " in colour" : " plain");
    }
  }
}

TEST(PrettyReport, TimeIsShownOnlyWithTimeOptionsAndAMeasuredTime) {
  StringOutput without_options;
  PrettyReporter plain_reporter(without_options, {.concurrent = true});
  // The time is measured but no time options are set, so it must not appear.
  DrivenRun(plain_reporter, without_options).event(finished(FOUR[0], ScenarioOutcome::passed(), {}, milliseconds(7)));
  EXPECT_EQ(without_options.text(), "test coexists_with_orrelum_reorientation_on_clear ... ok\n");

  StringOutput unmeasured;
  // The reverse case: time options are set, but the result carries no time, so nothing follows the
  // result word.
  PrettyReporter timed_reporter(unmeasured, {.concurrent = true, .time_options = TimeOptions{}});
  DrivenRun(timed_reporter, unmeasured).event(finished(FOUR[0], ScenarioOutcome::ignored()));
  EXPECT_EQ(unmeasured.text(), "test coexists_with_orrelum_reorientation_on_clear ... ignored\n");
}

TEST(PrettyReport, ModeLabelNamesWhatTheScenarioMustDo) {
  ScenarioDescriptor must_fail = scenario("expects_failure");
  must_fail.expected_failure = ExpectedFailure::with_text("boom");
  ScenarioDescriptor compile_fail = scenario("expects_compile_failure");
  compile_fail.compile_failure_expected = true;
  ScenarioDescriptor compile = scenario("builds_only");
  compile.build_only = true;
  // Keeps the expected failure from the copy, so the missing label in the output can only be due
  // to `ignore`.
  ScenarioDescriptor ignored_must_fail = must_fail;
  ignored_must_fail.name = "ignored_expects_failure";
  ignored_must_fail.ignore = true;

  StringOutput output;
  PrettyReporter reporter(output);
  DrivenRun run(reporter, output);
  for (const ScenarioDescriptor* d : {&must_fail, &compile_fail, &compile, &ignored_must_fail}) {
    // With one worker the name part, label included, is written by the start event, so each
    // scenario needs its start before its finish.
    run.event(starting(*d)).event(finished(*d, d->ignore ? ScenarioOutcome::ignored() : ScenarioOutcome::passed()));
  }
  EXPECT_EQ(output.text(),
            "test expects_failure - must fail ... ok\n"
            "test expects_compile_failure - compile fail ... ok\n"
            "test builds_only - compile ... ok\n"
            "test ignored_expects_failure ... ignored\n");
}

TEST(PrettyReport, LongRunningNoticeFollowsTheOpenNamePartWithOneWorker) {
  StringOutput sequential;
  PrettyReporter one_worker(sequential);
  DrivenRun(one_worker, sequential)
      .event(starting(FOUR[1]))
      .event(event::LongRunning{&FOUR[1]})
      .event(finished(FOUR[1], ScenarioOutcome::passed()));
  // The notice lands on the line that the start left open, so the name part runs straight into it.
  // The notice ends that line, which leaves the result word alone on the next.
  EXPECT_EQ(sequential.text(),
            "test emits_auto_pick_on_clean_startup ... "
            "test emits_auto_pick_on_clean_startup has been running for over 60 seconds\n"
            "ok\n");

  StringOutput parallel;
  PrettyReporter workers(parallel, {.concurrent = true});
  DrivenRun(workers, parallel)
      .event(starting(FOUR[1]))
      .event(event::LongRunning{&FOUR[1]})
      .event(finished(FOUR[1], ScenarioOutcome::passed()));
  // No line is open with several workers, so the notice stands on a line of its own and the result
  // line later comes out whole.
  EXPECT_EQ(parallel.text(),
            "test emits_auto_pick_on_clean_startup has been running for over 60 seconds\n"
            "test emits_auto_pick_on_clean_startup ... ok\n");
}

TEST(PrettyReport, ReasonOfTheRunnerFollowsTheCapturedOutput) {
  StringOutput output;
  PrettyReporter reporter(output, {.concurrent = true});
  DrivenRun run(reporter, output);
  run.event(event::Planned{1, std::nullopt})
      .event(finished(FOUR[0], ScenarioOutcome::failed_with_reason("test did not fail as expected"), "partial\n"));
  EXPECT_FALSE(run.finish());
  // The reason is added as a note below the output and inside the same block. Only the note's own
  // line end follows it, so a single blank line separates it from the next heading.
  EXPECT_EQ(output.text(),
            "\nrunning 1 test\n"
            "test coexists_with_orrelum_reorientation_on_clear ... FAILED\n"
            "\nfailures:\n"
            "\n---- coexists_with_orrelum_reorientation_on_clear stdout ----\n"
            "partial\nnote: test did not fail as expected\n"
            "\nfailures:\n"
            "    coexists_with_orrelum_reorientation_on_clear\n"
            "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out; finished in 0.53s\n\n");
}

// The listing itself is in run_report_test.cpp, with the other format's.
TEST(PrettyListing, TheCountLineCountsBenchmarksToo) {
  StringOutput benchmarks;
  PrettyReporter reporter(benchmarks);
  ListTally tally;
  tally.benchmarks = 1;
  reporter.discovery_finish(tally);
  // Tests and benchmarks take singular or plural separately, and the count of zero tests is still
  // printed. The text opens with a line end even when no entry was listed before it.
  EXPECT_EQ(benchmarks.text(), "\n0 tests, 1 benchmark\n");
}

}  // namespace
}  // namespace ssap::testing
