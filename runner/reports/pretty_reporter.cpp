/*
 * Prints a listing or a run as readable console lines, one per scenario, followed by sections and
 * a summary. A result line is put together from the name part, the result word and an optional
 * time. When scenarios run one at a time, scenario_start writes the name part and scenario_result
 * completes the line, so the two calls must come in pairs; in concurrent runs scenario_result
 * writes the whole line. Shared texts and sections come from the console pieces, and everything
 * goes out through writer_.
 */
#include "runner/reports/pretty_reporter.h"

#include <string>

#include "runner/reports/console_pieces.h"
#include "runner/reports/decimal_seconds.h"

namespace ssap {

namespace {

// The mode a scenario carries, when it is to be run and has one.
std::optional<std::string_view> mode_label(const ScenarioDescriptor& descriptor) {
  // The order sets the precedence: an ignored scenario shows no mode, and an expected failure wins
  // over the two compile modes.
  if (descriptor.ignore) return std::nullopt;
  if (descriptor.expected_failure.mode != ExpectedFailure::Mode::None) return "must fail";
  if (descriptor.compile_failure_expected) return "compile fail";
  if (descriptor.build_only) return "compile";
  return std::nullopt;
}

// Adds an "s" unless the count is 1: "0 tests", "1 test", "2 tests".
std::string count_of(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace

void PrettyReporter::scenario_discovered(const ScenarioDescriptor& descriptor, std::string_view kind_word) {
  writer_.plain(discovered_text(descriptor.name, kind_word));
}

void PrettyReporter::discovery_finish(const ListTally& tally) {
  // The blank line sets the totals apart from the listing, so it is dropped when both counts are
  // zero.
  std::string text = tally.tests != 0 || tally.benchmarks != 0 ? "\n" : "";
  text += count_of(tally.tests, "test") + ", " + count_of(tally.benchmarks, "benchmark") + "\n";
  writer_.plain(text);
}

void PrettyReporter::run_start(std::size_t count, std::optional<std::uint64_t> seed) {
  writer_.plain(run_start_text(count, seed));
}

void PrettyReporter::scenario_start(const ScenarioDescriptor& descriptor) {
  // In a concurrent run other results could arrive before this one and land behind the open name,
  // so the name waits for scenario_result.
  if (!settings_.concurrent) write_name_part(descriptor);
}

void PrettyReporter::long_running(const ScenarioDescriptor& descriptor) {
  writer_.plain(long_running_text(descriptor.name));
}

void PrettyReporter::scenario_result(const CompletedScenario& result, const RunTally&) {
  if (settings_.concurrent) write_name_part(*result.descriptor);
  write_result_word(result);
  write_exec_time(result);
  writer_.plain("\n");
}

void PrettyReporter::run_finish(const RunTally& tally) {
  using Kind = ScenarioOutcome::Kind;
  // Written even when nothing passed; the section then consists of its headings alone.
  if (settings_.show_output) write_section(writer_, "successes", results_of(tally, {Kind::Passed}));
  if (tally.failed != 0) {
    const auto failures = results_of(tally, {Kind::Failed, Kind::FailedWithReason});
    // All failures may be time limit failures, or none may be, so each of the two sections is
    // skipped when it has no entries.
    if (!failures.empty()) write_section(writer_, "failures", failures);
    const auto time_failures = results_of(tally, {Kind::TimeLimitFailed});
    if (!time_failures.empty()) write_section(writer_, "failures (time limit exceeded)", time_failures);
  }
  write_summary(writer_, tally);
}

void PrettyReporter::write_name_part(const ScenarioDescriptor& descriptor) {
  std::string text = "test " + std::string(descriptor.name);
  if (const std::optional<std::string_view> mode = mode_label(descriptor)) text += " - " + std::string(*mode);
  // Ends without a line end so that the result word lands on the same line, as in "test a - must
  // fail ... ok".
  writer_.plain(text + " ... ");
}

void PrettyReporter::write_result_word(const CompletedScenario& result) {
  switch (result.outcome.kind) {
    case ScenarioOutcome::Kind::Passed:
      writer_.colored("ok", Color::Green);
      return;
    case ScenarioOutcome::Kind::Failed:
    case ScenarioOutcome::Kind::FailedWithReason:
      writer_.colored("FAILED", Color::Red);
      return;
    case ScenarioOutcome::Kind::Ignored:
      // The message becomes part of the coloured piece, so it is yellow along with the word.
      if (const auto message = result.descriptor->ignore_message) {
        writer_.colored("ignored, " + std::string(*message), Color::Yellow);
      } else {
        writer_.colored("ignored", Color::Yellow);
      }
      return;
    case ScenarioOutcome::Kind::TimeLimitFailed:
      writer_.colored("FAILED (time limit exceeded)", Color::Red);
      return;
  }
}

void PrettyReporter::write_exec_time(const CompletedScenario& result) {
  // Needs both the time options and a measured time; if either is missing, the line ends after the
  // result word.
  if (!settings_.time_options || !result.exec_time) return;
  const std::string text = " <" + fixed_seconds(*result.exec_time, 3) + "s>";
  const TimeThreshold threshold = settings_.time_options->threshold_for(result.descriptor->kind);
  // The critical limit is tested first because a time beyond it would normally pass the warning
  // test too. Limits are inclusive: with warn at 50 ms and critical at 100 ms, 100 ms is red, 99
  // ms yellow and 49 ms plain. The measured time is compared, not the rounded text, so 99.6 ms
  // prints as 0.100s and is still yellow.
  if (*result.exec_time >= threshold.critical) {
    writer_.colored(text, Color::Red);
  } else if (*result.exec_time >= threshold.warn) {
    writer_.colored(text, Color::Yellow);
  } else {
    writer_.plain(text);
  }
}

}  // namespace ssap
