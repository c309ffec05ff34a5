/*
 * Turns the events of a run into reporter calls, log lines and counts, and drives a listing with a
 * reporter and log file of its own. In a run, each finished scenario is logged, reported and then
 * tallied; finish adds the elapsed time, lets the reporter close and derives success from the
 * failure count. Planned comes before the results, since it sets the total and stores the list
 * their descriptors point into.
 */
#include "runner/reports/run_report.h"

#include <string>
#include <type_traits>

#include "runner/reports/decimal_seconds.h"
#include "runner/selection.h"

namespace ssap {

namespace {

// The log file's word for a result.
std::string log_result_word(const CompletedScenario& result) {
  switch (result.outcome.kind) {
    case ScenarioOutcome::Kind::Passed: return "ok";
    case ScenarioOutcome::Kind::Failed: return "failed";
    case ScenarioOutcome::Kind::FailedWithReason: return "failed: " + result.outcome.reason;
    case ScenarioOutcome::Kind::Ignored:
      if (const auto message = result.descriptor->ignore_message) return "ignored: " + std::string(*message);
      return "ignored";
    case ScenarioOutcome::Kind::TimeLimitFailed: return "failed (time limit exceeded)";
  }
  return {};
}

// A failure with the reason "boom" in a scenario named "a" gives "failed: boom a"; the time in
// angle brackets follows only if one was measured.
std::string log_line(const CompletedScenario& result) {
  std::string line = log_result_word(result) + " " + std::string(result.descriptor->name);
  if (result.exec_time) line += " <" + fixed_seconds(*result.exec_time, 3) + "s>";
  return line;
}

// The log line first, then the reporter, then the tally.
void finished(Reporter& reporter, RunTally& tally, LogFile* log_file, const CompletedScenario& result) {
  if (log_file) log_file->write_line(log_line(result));
  // The reporter sees the counts without this result: at the first failure, tally.failed is still
  // 0.
  reporter.scenario_result(result, tally);
  switch (result.outcome.kind) {
    case ScenarioOutcome::Kind::Passed:
      ++tally.passed;
      break;
    case ScenarioOutcome::Kind::Ignored:
      ++tally.ignored;
      break;
    case ScenarioOutcome::Kind::Failed:
    case ScenarioOutcome::Kind::FailedWithReason:
    case ScenarioOutcome::Kind::TimeLimitFailed:
      ++tally.failed;
      break;
  }
  // This copy outlives the event, so run_finish can still go through every result.
  tally.results.push_back(result);
}

std::unique_ptr<LogFile> open_log_file(const RunOptions& options) {
  if (!options.log_file) return nullptr;
  return std::make_unique<LogFile>(*options.log_file);
}

}  // namespace

RunReport::RunReport(Reporter& reporter, const RunOptions& options)
    : reporter_(reporter), log_file_(open_log_file(options)), started_(std::chrono::steady_clock::now()) {}

void RunReport::handle(const RunEvent& event) {
  std::visit(
      [this](const auto& e) {
        using Event = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<Event, event::FilteredOut>) {
          tally_.filtered_out = e.count;
        } else if constexpr (std::is_same_v<Event, event::Planned>) {
          tally_.total = e.count;
          // Sharing ownership of the list keeps the descriptors alive that the tallied results
          // point to.
          scenarios_ = e.scenarios;
          reporter_.run_start(e.count, e.seed);
        } else if constexpr (std::is_same_v<Event, event::Starting>) {
          reporter_.scenario_start(*e.descriptor);
        } else if constexpr (std::is_same_v<Event, event::LongRunning>) {
          reporter_.long_running(*e.descriptor);
        } else {
          finished(reporter_, tally_, log_file_.get(), e.result);
        }
      },
      event);
}

bool RunReport::finish() {
  return finish(std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - started_));
}

bool RunReport::finish(Duration elapsed) {
  // Set before run_finish, which learns the time only through the tally.
  tally_.elapsed = elapsed;
  reporter_.run_finish(tally_);
  return run_succeeded(tally_);
}

void list_scenarios(const RunOptions& options, Registry registry, Reporter& reporter) {
  // Opened before discovery starts, so a log file that cannot be created ends the listing before
  // the reporter is called.
  const std::unique_ptr<LogFile> log_file = open_log_file(options);
  ListTally tally;
  reporter.discovery_start();
  constexpr std::string_view KIND_WORD = "test";
  for (const ScenarioDescriptor& descriptor : select_scenarios(options, registry)) {
    ++tally.tests;
    // An ignored scenario counts twice: three scenarios, one of them ignored, give tests 3 and
    // ignored 1.
    if (descriptor.ignore) ++tally.ignored;
    reporter.scenario_discovered(descriptor, KIND_WORD);
    if (log_file) log_file->write_line(std::string(KIND_WORD) + " " + std::string(descriptor.name));
  }
  reporter.discovery_finish(tally);
}

}  // namespace ssap
