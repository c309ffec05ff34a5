/*
 * Checks how run events and scenario listings reach a reporter and a log file. A recording
 * reporter turns each callback into one line of text, so a test can compare a whole exchange,
 * order included, with a list of strings. Run events go straight into a RunReport, which writes
 * the log line, calls the reporter and only then counts the result; the recorder pins that order
 * by reading the tally and the log from inside the callback. Further tests cover the log file on
 * its own, then the listing, which uses the same reporter interface and log option without a run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/path.h"
#include "runner/reports/log_file.h"
#include "runner/reports/pretty_reporter.h"
#include "runner/reports/reporter.h"
#include "runner/reports/run_report.h"
#include "tests/runner/reports/report_driver.h"
#include "tests/support/platform/handle_census.h"
#include "tests/support/read_back.h"
#include "tests/support/scratch_dir.h"

namespace ssap::testing {
namespace {

using std::chrono::milliseconds;

// Notes each call with what the tally and the log file held at that moment.
class SpyReporter final : public Reporter {
 public:
  explicit SpyReporter(std::string log_path = {}) : log_path_(std::move(log_path)) {}

  void discovery_start() override { calls.push_back("discovery_start"); }
  void scenario_discovered(const ScenarioDescriptor& d, std::string_view kind) override {
    calls.push_back("discovered " + std::string(d.name) + " " + std::string(kind) + (d.ignore ? " ignore" : ""));
  }
  void discovery_finish(const ListTally& tally) override {
    calls.push_back("discovery_finish tests=" + std::to_string(tally.tests) +
                    " benchmarks=" + std::to_string(tally.benchmarks) + " ignored=" + std::to_string(tally.ignored));
  }
  // The seed is added only when the run has one: a count of 2 with seed 77 gives "run_start 2 seed
  // 77", and without a seed the text ends after the count.
  void run_start(std::size_t count, std::optional<std::uint64_t> seed) override {
    calls.push_back("run_start " + std::to_string(count) + (seed ? " seed " + std::to_string(*seed) : ""));
  }
  void scenario_start(const ScenarioDescriptor& d) override { calls.push_back("start " + std::string(d.name)); }
  void long_running(const ScenarioDescriptor& d) override { calls.push_back("long " + std::string(d.name)); }
  // Takes its snapshot during the call, because afterwards the tally and the log would no longer
  // show what came first.
  void scenario_result(const CompletedScenario& result, const RunTally& tally) override {
    // The sum leaves out `measured`, so it is the number of results already counted: 0 for the
    // first result of a run, 1 for the second.
    std::string call = "result " + std::string(result.descriptor->name) + " counted=" +
                       std::to_string(tally.passed + tally.failed + tally.ignored);
    // Reads the file afresh each time, so a line shows up here only if it has already left the
    // writer's buffers. An unreadable file gives "<missing>" instead of failing the test inside
    // the callback.
    if (!log_path_.empty()) call += " log=" + file_bytes(log_path_).value_or("<missing>");
    calls.push_back(call);
  }
  // Takes the time from the tally, so a finish that set `elapsed` after this call would be
  // recorded with the wrong number. The cast drops fractions of a millisecond.
  void run_finish(const RunTally& tally) override {
    calls.push_back("finish elapsed=" + std::to_string(std::chrono::duration_cast<milliseconds>(tally.elapsed).count()) +
                    "ms");
  }

  std::vector<std::string> calls;

 private:
  // Empty means that no log is read and the result lines carry no " log=" part.
  std::string log_path_;
};

// Five events give four calls: the filtered-out count changes the tally but has no reporter
// callback of its own.
TEST(RunReport, EventsBecomeReporterCallsAndCounts) {
  SpyReporter spy;
  RunReport report(spy, RunOptions{});
  // A reference, taken before any event, so the checks below read the live counts and not a copy
  // from the start.
  const RunTally& tally = report.tally();
  report.handle(event::FilteredOut{2});
  report.handle(event::Planned{2, 77u});
  report.handle(starting(FOUR[0]));
  report.handle(event::LongRunning{&FOUR[0]});
  report.handle(finished(FOUR[0], ScenarioOutcome::passed()));
  EXPECT_EQ(tally.filtered_out, 2u);
  EXPECT_EQ(tally.total, 2u);
  EXPECT_EQ(spy.calls, (std::vector<std::string>{"run_start 2 seed 77", "start coexists_with_orrelum_reorientation_on_clear",
                                                 "long coexists_with_orrelum_reorientation_on_clear",
                                                 "result coexists_with_orrelum_reorientation_on_clear counted=0"}));
}

// Six results arrive out of stored order, with one scenario finishing twice. The counts add up to
// six as well, 2 passed, 3 failed and 1 ignored, so a repeated scenario is neither merged nor
// dropped.
TEST(RunReport, TallyCountsOutcomesAndKeepsEveryResultOnceInArrivalOrder) {
  SpyReporter spy;
  RunReport report(spy, RunOptions{});
  const RunTally& tally = report.tally();
  const ScenarioDescriptor extra = scenario("fifth");
  report.handle(finished(FOUR[3], ScenarioOutcome::passed(), "three"));
  report.handle(finished(FOUR[1], ScenarioOutcome::failed(), "one"));
  report.handle(finished(FOUR[0], ScenarioOutcome::failed_with_reason("worker ended abnormally"), "zero\n"));
  report.handle(finished(FOUR[2], ScenarioOutcome::time_limit_failed(), "two"));
  report.handle(finished(extra, ScenarioOutcome::ignored()));
  // The second result for this scenario. It must be kept as an entry of its own and must leave the
  // earlier failure in place.
  report.handle(finished(FOUR[0], ScenarioOutcome::passed()));

  EXPECT_EQ(tally.passed, 2u);
  EXPECT_EQ(tally.failed, 3u);
  EXPECT_EQ(tally.ignored, 1u);
  EXPECT_EQ(tally.measured, 0u);
  // Joins name and output, so that a result stored with another scenario's output would show. The
  // texts must come back unchanged, with or without a final newline.
  std::vector<std::string> kept;
  for (const CompletedScenario& r : tally.results) kept.push_back(std::string(r.descriptor->name) + "|" + r.output);
  EXPECT_EQ(kept, (std::vector<std::string>{"rejects_silently_when_handoff_child|three",
                                            "emits_auto_pick_on_clean_startup|one",
                                            "coexists_with_orrelum_reorientation_on_clear|zero\n",
                                            "rejects_mendrel_wrapper_agent_type|two", "fifth|",
                                            "coexists_with_orrelum_reorientation_on_clear|"}));
}

// The first result sees counted=0 but already finds its own line in the log; the second sees
// counted=1 and two lines. Swapping any two of the steps log, report and count changes these
// strings.
TEST(RunReport, LogLineComesBeforeTheReportAndTheTallyAfterIt) {
  ScratchDir dir;
  RunOptions options;
  options.log_file = dir.file("run.log");
  // The spy reads the same path that the report writes, so both must be given the same file.
  SpyReporter spy(*options.log_file);
  RunReport report(spy, options);
  report.handle(finished(FOUR[1], ScenarioOutcome::passed()));
  report.handle(finished(FOUR[2], ScenarioOutcome::failed()));
  EXPECT_EQ(spy.calls, (std::vector<std::string>{
                           "result emits_auto_pick_on_clean_startup counted=0 log=ok emits_auto_pick_on_clean_startup\n",
                           "result rejects_mendrel_wrapper_agent_type counted=1 log=ok emits_auto_pick_on_clean_startup\n"
                           "failed rejects_mendrel_wrapper_agent_type\n"}));
}

// Covers the wording for each outcome, with and without a time, reason or message. A captured
// output such as "boom" does not go into the log.
TEST(RunReport, LogLinesNameTheResultAndTheTime) {
  ScenarioDescriptor noted = scenario("noted");
  noted.ignore = true;
  noted.ignore_message = "flaky on CI";
  ScenarioDescriptor unnoted = scenario("unnoted");
  unnoted.ignore = true;

  ScratchDir dir;
  const std::string path = dir.file("results.log");
  // Longer than the new log on purpose: if the file were overwritten without being emptied first,
  // the tail of this text would remain.
  platform::write_file(path, "left over from an earlier run that is much longer than the new log\n");
  RunOptions options;
  options.log_file = path;
  StringOutput output;
  PrettyReporter pretty(output, {.concurrent = true, .show_output = true, .time_options = TimeOptions{}});
  RunReport report(pretty, options);
  // Checked before the first event, so the emptying has to happen while the RunReport is
  // constructed.
  EXPECT_EQ(file_bytes(path), "") << "the log is begun anew when the run starts";
  report.handle(finished(FOUR[0], ScenarioOutcome::passed(), {}, milliseconds(12)));
  // 1500 microseconds are 0.0015 s, which the three decimals of the log show as 0.002s.
  report.handle(finished(FOUR[1], ScenarioOutcome::failed(), "boom\n", std::chrono::microseconds(1500)));
  report.handle(finished(FOUR[2], ScenarioOutcome::failed_with_reason("did not fail as expected")));
  report.handle(finished(FOUR[3], ScenarioOutcome::time_limit_failed(), {}, std::chrono::seconds(2)));
  // The outcome carries no text here; the message in the log line comes from the descriptor's
  // `ignore_message`.
  report.handle(finished(noted, ScenarioOutcome::ignored()));
  report.handle(finished(unnoted, ScenarioOutcome::ignored()));
  // Read while the report still exists, so the lines must reach the file as results arrive and not
  // just at the end. Results without a time have no angle brackets at all.
  EXPECT_EQ(file_bytes(path),
            "ok coexists_with_orrelum_reorientation_on_clear <0.012s>\n"
            "failed emits_auto_pick_on_clean_startup <0.002s>\n"
            "failed: did not fail as expected rejects_mendrel_wrapper_agent_type\n"
            "failed (time limit exceeded) rejects_silently_when_handoff_child <2.000s>\n"
            "ignored: flaky on CI noted\n"
            "ignored unnoted\n");
}

// An ignored scenario does not spoil success, while one failure of any of the three kinds does,
// even next to a pass.
TEST(RunReport, FinishClosesTheRunAfterItsTimeAndAnswersWhetherNothingFailed) {
  SpyReporter passing;
  RunReport passed(passing, RunOptions{});
  passed.handle(finished(FOUR[0], ScenarioOutcome::passed()));
  passed.handle(finished(FOUR[1], ScenarioOutcome::ignored()));
  EXPECT_TRUE(passed.finish(milliseconds(1234)));
  EXPECT_EQ(passing.calls.back(), "finish elapsed=1234ms");
  EXPECT_EQ(passed.tally().elapsed, milliseconds(1234));

  // Each kind of failure gets a fresh report, since a failure counted earlier would make the later
  // answers false by itself.
  for (const ScenarioOutcome& failure :
       {ScenarioOutcome::failed(), ScenarioOutcome::failed_with_reason("why"), ScenarioOutcome::time_limit_failed()}) {
    SpyReporter spy;
    RunReport failed(spy, RunOptions{});
    failed.handle(finished(FOUR[0], ScenarioOutcome::passed()));
    failed.handle(finished(FOUR[1], failure));
    EXPECT_FALSE(failed.finish(milliseconds(0)));
  }
}

// Both the file name and the written line hold multi-byte UTF-8, and both must come back byte for
// byte.
TEST(LogFile, PathIsUtf8OnEverySystem) {
  ScratchDir dir;
  // A hex escape runs on through any hex digits that follow it, so the dash and the dot after the
  // escapes also end them. A letter from a to f put there would change the byte.
  const std::string path = dir.file("journal-\xC3\xBC-\xE6\x97\xA5\xE6\x9C\xAC.log");
  {
    // The inner block ends the log's lifetime before the file is read back.
    LogFile log(path);
    log.write_line("ok caf\xC3\xA9");
  }
  EXPECT_EQ(file_bytes(path), "ok caf\xC3\xA9\n");
  EXPECT_EQ(platform::file_kind(path), platform::FileKind::File);
}

// The parent directory is never created, so opening must fail, first for a LogFile alone and then
// for a RunReport given the same path.
TEST(LogFile, UncreatableFileIsAnOutputErrorNamingThePath) {
  ScratchDir dir;
  const std::string path = platform::join_path(dir.file("missing-directory"), "run.log");
  try {
    LogFile log(path);
    // FAIL returns from the test, so the RunReport half runs only if the first part threw.
    FAIL() << "created " << path;
  } catch (const OutputError& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
  RunOptions options;
  options.log_file = path;
  SpyReporter spy;
  const auto start_run = [&] { RunReport report(spy, options); };
  EXPECT_THROW(start_run(), OutputError);
}

// The first census comes after the scratch directory exists and the second while the log is still
// open, so the log is the only thing that could make them differ.
TEST(LogFile, IsNeverPassedOnToAChild) {
  ScratchDir dir;
  const std::vector<std::string> before = platform::handles_beyond_standard_streams();
  LogFile log(dir.file("run.log"));
  EXPECT_EQ(platform::handles_beyond_standard_streams(), before);
}

TEST(LogFile, FailedWriteIsAnOutputError) {
  // A device that takes no bytes at all: every write fails for want of space.
  if (platform::file_kind("/dev/full") != platform::FileKind::Other) GTEST_SKIP() << "no /dev/full here";
  // Opening has to succeed: an exception here is outside the EXPECT_THROW and would fail the test.
  // The error must come from the write itself, so a line left in a buffer until closing would not
  // do.
  LogFile log("/dev/full");
  EXPECT_THROW(log.write_line("ok scenario"), OutputError);
}

// The skip pattern removes the one name containing "mendrel", which leaves 3 of 4. An ignored
// scenario is still listed and logged, and counts both as a test and as ignored.
TEST(Listing, ListsTheSelectionInStoredOrderWithLogLinesAndCounts) {
  ScenarioDescriptor ignored = scenario("marked_ignored");
  ignored.ignore = true;
  const ScenarioDescriptor* const entries[] = {&FOUR[0], &ignored, &FOUR[1], &FOUR[2]};
  ScratchDir dir;
  RunOptions options;
  options.log_file = dir.file("list.log");
  options.skip_patterns = {"mendrel"};
  SpyReporter spy;
  list_scenarios(options, Registry(entries), spy);
  EXPECT_EQ(spy.calls, (std::vector<std::string>{"discovery_start",
                                                 "discovered coexists_with_orrelum_reorientation_on_clear test",
                                                 "discovered marked_ignored test ignore",
                                                 "discovered emits_auto_pick_on_clean_startup test",
                                                 "discovery_finish tests=3 benchmarks=0 ignored=1"}));
  EXPECT_EQ(file_bytes(*options.log_file),
            "test coexists_with_orrelum_reorientation_on_clear\n"
            "test marked_ignored\n"
            "test emits_auto_pick_on_clean_startup\n");

  // With ignored scenarios included, none counts as ignored any more.
  options.ignored_mode = IgnoredMode::Include;
  // A new spy keeps the two listings apart. The log option is still set, so the log is checked
  // above, before this second listing touches the file.
  SpyReporter included;
  list_scenarios(options, Registry(entries), included);
  EXPECT_EQ(included.calls.back(), "discovery_finish tests=3 benchmarks=0 ignored=0");
}

// Each console format lists the scenarios in the order given; pretty ends
// with a count line, and a JUnit listing is the pretty one.
TEST(Listing, EachConsoleFormatListsNameAndKind) {
  const std::string four_listed =
      "coexists_with_orrelum_reorientation_on_clear: test\n"
      "emits_auto_pick_on_clean_startup: test\n"
      "rejects_mendrel_wrapper_agent_type: test\n"
      "rejects_silently_when_handoff_child: test\n";
  // The counts show the singular "1 test" and the empty listing, where the blank line before the
  // counts is left out too. Terse has no count line.
  const struct {
    ReportFormat format;
    std::size_t count;
    std::string expected;
  } cases[] = {
      {ReportFormat::Pretty, 4, four_listed + "\n4 tests, 0 benchmarks\n"},
      {ReportFormat::Pretty, 1, "coexists_with_orrelum_reorientation_on_clear: test\n\n1 test, 0 benchmarks\n"},
      {ReportFormat::Pretty, 0, "0 tests, 0 benchmarks\n"},
      {ReportFormat::Terse, 4, four_listed},
      {ReportFormat::Junit, 4, four_listed + "\n4 tests, 0 benchmarks\n"},
  };
  for (const auto& c : cases) {
    std::vector<const ScenarioDescriptor*> entries;
    // Pointers into the shared array, so the order given to the registry is that of `four_listed`.
    for (std::size_t i = 0; i < c.count; ++i) entries.push_back(&FOUR[i]);
    StringOutput output;
    RunOptions options;
    options.list_only = true;
    options.format = c.format;
    const std::unique_ptr<Reporter> reporter = make_listing_reporter(c.format, output);
    list_scenarios(options, Registry(entries), *reporter);
    EXPECT_EQ(output.text(), c.expected);
    EXPECT_EQ(output.unflushed(), 0u) << c.expected;
  }
}

// The log is opened before the first callback, so a reporter never sees a listing begin that
// cannot go on.
TEST(Listing, UncreatableLogFileStopsTheListingBeforeItStarts) {
  const ScenarioDescriptor* const entries[] = {&FOUR[0]};
  ScratchDir dir;
  RunOptions options;
  options.log_file = platform::join_path(dir.file("absent"), "list.log");
  SpyReporter spy;
  EXPECT_THROW(list_scenarios(options, Registry(entries), spy), OutputError);
  EXPECT_TRUE(spy.calls.empty());
}

}  // namespace
}  // namespace ssap::testing
