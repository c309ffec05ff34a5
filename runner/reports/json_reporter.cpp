/*
 * Turns each discovery and run event into one JSON object on a line of its own. A reporter method
 * composes its line with an EventLine, whose chained calls append members in call order, and hands
 * the finished string to write_line, which writes and flushes it at once. Nothing is remembered
 * from one event to the next, so the lines come out in the order in which the methods are called.
 * Text values are escaped on the way in, whereas numbers and literals are copied as given.
 */
#include "runner/reports/json_reporter.h"

#include <cstdint>
#include <string>
#include <utility>

#include "platform/utf8.h"
#include "runner/json_text.h"
#include "runner/reports/decimal_seconds.h"

namespace ssap {

namespace {

// One event line: `{ "key": value, ... }` and its line end, the members in
// the order added and separated by ", ".
class EventLine {
 public:
  // `"key": "value"` with the value escaped.
  EventLine& text(std::string_view key, std::string_view value) {
    begin(key);
    line_ += '"';
    append_json_escaped(line_, value);
    line_ += '"';
    return *this;
  }
  // `"key": value` for a number or a literal, written as given.
  EventLine& bare(std::string_view key, std::string_view value) {
    // The value gets neither quotes nor escaping, so it must already be valid JSON, such as a
    // number, true or false.
    begin(key);
    line_ += value;
    return *this;
  }
  // The temporary string lives until the full expression ends, and bare() has copied it into the
  // line by then.
  EventLine& count(std::string_view key, std::uint64_t value) { return bare(key, std::to_string(value)); }
  EventLine& seconds(std::string_view key, Duration value) { return bare(key, decimal_seconds(value)); }

  // The whole line; the builder is spent.
  std::string finish() {
    // first_ is still true only when no member was added, in which case the opening brace has not
    // been written yet either.
    line_ += first_ ? "{ }\n" : " }\n";
    // Moves the member out instead of copying it, so finish() may be called once per builder.
    return std::move(line_);
  }

 private:
  // Opens the object before the first member and puts a comma before each later one: text("type",
  // "suite") and then count("tests", 3) give `{ "type": "suite", "tests": 3`. The key is not
  // escaped, so it must not need it.
  void begin(std::string_view key) {
    line_ += first_ ? "{ \"" : ", \"";
    first_ = false;
    line_ += key;
    line_ += "\": ";
  }

  std::string line_;
  bool first_ = true;
};

// `{ "type": "test", "event": "{event}", "name": "{name}" }`
std::string test_event_line(std::string_view event, std::string_view name) {
  return EventLine().text("type", "test").text("event", event).text("name", name).finish();
}

// The three failure kinds share one word; what tells them apart is the extra member from
// add_outcome_extra. With no default label, a compiler can warn about a new kind that is not
// handled here.
std::string_view event_word(ScenarioOutcome::Kind kind) {
  switch (kind) {
    case ScenarioOutcome::Kind::Passed: return "ok";
    case ScenarioOutcome::Kind::Ignored: return "ignored";
    case ScenarioOutcome::Kind::Failed:
    case ScenarioOutcome::Kind::FailedWithReason:
    case ScenarioOutcome::Kind::TimeLimitFailed: break;
  }
  return "failed";
}

// The member that depends on the outcome, if any.
void add_outcome_extra(EventLine& line, const CompletedScenario& result) {
  switch (result.outcome.kind) {
    case ScenarioOutcome::Kind::FailedWithReason:
      line.text("message", result.outcome.reason);
      break;
    case ScenarioOutcome::Kind::TimeLimitFailed:
      line.text("reason", "time limit exceeded");
      break;
    case ScenarioOutcome::Kind::Ignored:
      // An ignored scenario without a message gets no member at all, unlike in the discovery line,
      // where the message is then an empty string.
      if (result.descriptor->ignore_message) line.text("message", *result.descriptor->ignore_message);
      break;
    case ScenarioOutcome::Kind::Passed:
    case ScenarioOutcome::Kind::Failed: break;
  }
}

}  // namespace

// Adds no line end, because EventLine::finish has already put one there.
void JsonReporter::write_line(std::string_view line) {
  output_.write(line);
  output_.flush();
}

void JsonReporter::discovery_start() {
  write_line(EventLine().text("type", "suite").text("event", "discovery").finish());
}

void JsonReporter::scenario_discovered(const ScenarioDescriptor& descriptor, std::string_view kind_word) {
  write_line(EventLine()
                 .text("type", kind_word)
                 .text("event", "discovered")
                 .text("name", descriptor.name)
                 .bare("ignore", descriptor.ignore ? "true" : "false")
                 .text("ignore_message", descriptor.ignore_message.value_or(std::string_view{}))
                 .text("source_path", descriptor.source_path)
                 .count("start_line", descriptor.start_line)
                 .count("start_col", descriptor.start_col)
                 .count("end_line", descriptor.end_line)
                 .count("end_col", descriptor.end_col)
                 .finish());
}

void JsonReporter::discovery_finish(const ListTally& tally) {
  // "total" is tests plus benchmarks; the ignored count is reported beside it and not added, so 3
  // tests, 1 benchmark and 2 ignored give a total of 4.
  write_line(EventLine()
                 .text("type", "suite")
                 .text("event", "completed")
                 .count("tests", tally.tests)
                 .count("benchmarks", tally.benchmarks)
                 .count("total", tally.tests + tally.benchmarks)
                 .count("ignored", tally.ignored)
                 .finish());
}

void JsonReporter::run_start(std::size_t count, std::optional<std::uint64_t> seed) {
  EventLine line;
  line.text("type", "suite").text("event", "started").count("test_count", count);
  // The member is left out when there is no seed, while a seed of 0 is still written.
  if (seed) line.count("shuffle_seed", *seed);
  write_line(line.finish());
}

void JsonReporter::scenario_start(const ScenarioDescriptor& descriptor) {
  write_line(test_event_line("started", descriptor.name));
}

void JsonReporter::long_running(const ScenarioDescriptor& descriptor) {
  // This "timeout" event is a notice, not a result: a scenario that fails its time limit is
  // reported by scenario_result as "failed" with a "reason".
  write_line(test_event_line("timeout", descriptor.name));
}

void JsonReporter::scenario_result(const CompletedScenario& result, const RunTally&) {
  const ScenarioOutcome::Kind kind = result.outcome.kind;
  EventLine line;
  line.text("type", "test").text("name", result.descriptor->name).text("event", event_word(kind));
  if (result.exec_time) line.seconds("exec_time", *result.exec_time);
  // Output of a passed scenario appears only when show_output_ is set; for the other kinds it
  // appears whenever there is some.
  if (!result.output.empty() && (show_output_ || kind != ScenarioOutcome::Kind::Passed)) {
    // Captured output can hold arbitrary bytes, so it is decoded leniently before the escaping,
    // which works byte by byte and does not repair broken UTF-8.
    line.text("stdout", platform::decode_utf8_lossy(result.output));
  }
  add_outcome_extra(line, result);
  write_line(line.finish());
}

void JsonReporter::run_finish(const RunTally& tally) {
  // The same verdict function as in the console summary, so both formats agree on whether a run
  // succeeded.
  const bool success = run_succeeded(tally);
  write_line(EventLine()
                 .text("type", "suite")
                 .text("event", success ? "ok" : "failed")
                 .count("passed", tally.passed)
                 .count("failed", tally.failed)
                 .count("ignored", tally.ignored)
                 .count("measured", tally.measured)
                 .count("filtered_out", tally.filtered_out)
                 .seconds("exec_time", tally.elapsed)
                 .finish());
}

}  // namespace ssap
