/*
 * Writes a run as compact lines of coloured marks, broken by progress notes and failure lines, and
 * closes it with sections and a summary. Two counters drive the layout: done_count_ covers every
 * result so far, while column_ covers only the marks on the current line. run_start has to come
 * first, because the progress notes and the closing ignore message use the total it stores.
 */
#include "runner/reports/terse_reporter.h"

#include <string>

#include "runner/reports/console_pieces.h"

namespace ssap {

namespace {

// A full line holds this many marks before its progress note.
constexpr std::size_t MARKS_PER_LINE = 87;

}  // namespace

void TerseReporter::scenario_discovered(const ScenarioDescriptor& descriptor, std::string_view kind_word) {
  writer_.plain(discovered_text(descriptor.name, kind_word));
}

void TerseReporter::run_start(std::size_t count, std::optional<std::uint64_t> seed) {
  total_ = count;
  writer_.plain(run_start_text(count, seed));
}

void TerseReporter::long_running(const ScenarioDescriptor& descriptor) {
  writer_.plain(long_running_text(descriptor.name));
}

void TerseReporter::scenario_result(const CompletedScenario& result, const RunTally&) {
  switch (result.outcome.kind) {
    case ScenarioOutcome::Kind::Passed:
      write_mark(".", Color::Green);
      return;
    case ScenarioOutcome::Kind::Ignored:
      write_mark("i", Color::Yellow);
      return;
    case ScenarioOutcome::Kind::Failed:
    case ScenarioOutcome::Kind::FailedWithReason:
    case ScenarioOutcome::Kind::TimeLimitFailed:
      // A failure gets a line of its own: end the current line of marks.
      if (column_ != 0) write_progress();
      // Counted after the progress note, which covers only the marks before this failure: three
      // passes out of ten, then a failure, print " 3/10" and then the failure's line.
      ++done_count_;
      writer_.plain(std::string(result.descriptor->name) + " --- ");
      writer_.colored("FAILED", Color::Red);
      writer_.plain("\n");
      return;
  }
}

void TerseReporter::run_finish(const RunTally& tally) {
  using Kind = ScenarioOutcome::Kind;
  if (show_output_) write_section(writer_, "successes", results_of(tally, {Kind::Passed}));
  // Time-limit failures are counted, not listed.
  if (tally.failed != 0) write_section(writer_, "failures", results_of(tally, {Kind::Failed, Kind::FailedWithReason}));
  write_summary(writer_, tally);
  const auto ignores = results_of(tally, {Kind::Ignored});
  // Only a run of a single, ignored scenario prints its ignore message.
  if (total_ == 1 && ignores.size() == 1) {
    const ScenarioDescriptor& descriptor = *ignores.front()->descriptor;
    if (descriptor.ignore_message) {
      writer_.plain("test: " + std::string(descriptor.name) + ", ignore_message: " +
                    std::string(*descriptor.ignore_message) + "\n\n");
    }
  }
}

void TerseReporter::write_mark(std::string_view mark, Color color) {
  writer_.colored(mark, color);
  ++done_count_;
  ++column_;
  // The 87th mark gives 87 % 88 == 87 and ends the line; write_progress resets column_, so the
  // count starts again from 0.
  if (column_ % (MARKS_PER_LINE + 1) == MARKS_PER_LINE) write_progress();
}

void TerseReporter::write_progress() {
  writer_.plain(" " + std::to_string(done_count_) + "/" + std::to_string(total_) + "\n");
  column_ = 0;
}

}  // namespace ssap
