#include "runner/reports/json_reporter.h"

#include <string>

#include "platform/utf8.h"
#include "runner/reports/decimal_seconds.h"
#include "runner/reports/json_text.h"

namespace ssap {

namespace {

// Appends `"key": "value"` with the value escaped.
void append_text_member(std::string& line, std::string_view key, std::string_view value) {
  line += '"';
  line += key;
  line += "\": \"";
  append_json_escaped(line, value);
  line += '"';
}

// Appends `"key": value` for a number or a literal, written as given.
void append_bare_member(std::string& line, std::string_view key, std::string_view value) {
  line += '"';
  line += key;
  line += "\": ";
  line += value;
}

void append_count_member(std::string& line, std::string_view key, std::size_t count) {
  append_bare_member(line, key, std::to_string(count));
}

// `{ "type": "test", "event": "{event}", "name": "{name}" }`
std::string test_event_line(std::string_view event, std::string_view name) {
  std::string line = "{ \"type\": \"test\", \"event\": \"";
  line += event;
  line += "\", ";
  append_text_member(line, "name", name);
  line += " }\n";
  return line;
}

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

// The member that depends on the outcome, with its leading ", ".
void append_outcome_extra(std::string& line, const CompletedScenario& result) {
  switch (result.outcome.kind) {
    case ScenarioOutcome::Kind::FailedWithReason:
      line += ", ";
      append_text_member(line, "message", result.outcome.reason);
      break;
    case ScenarioOutcome::Kind::TimeLimitFailed:
      line += ", \"reason\": \"time limit exceeded\"";
      break;
    case ScenarioOutcome::Kind::Ignored:
      if (result.descriptor->ignore_message) {
        line += ", ";
        append_text_member(line, "message", *result.descriptor->ignore_message);
      }
      break;
    case ScenarioOutcome::Kind::Passed:
    case ScenarioOutcome::Kind::Failed: break;
  }
}

}  // namespace

void JsonReporter::write_line(std::string_view line) {
  output_.write(line);
  output_.flush();
}

void JsonReporter::discovery_start() {
  write_line("{ \"type\": \"suite\", \"event\": \"discovery\" }\n");
}

void JsonReporter::scenario_discovered(const ScenarioDescriptor& descriptor, std::string_view kind_word) {
  std::string line = "{ ";
  append_text_member(line, "type", kind_word);
  line += ", \"event\": \"discovered\", ";
  append_text_member(line, "name", descriptor.name);
  line += ", ";
  append_bare_member(line, "ignore", descriptor.ignore ? "true" : "false");
  line += ", ";
  append_text_member(line, "ignore_message", descriptor.ignore_message.value_or(std::string_view{}));
  line += ", ";
  append_text_member(line, "source_path", descriptor.source_path);
  line += ", ";
  append_bare_member(line, "start_line", std::to_string(descriptor.start_line));
  line += ", ";
  append_bare_member(line, "start_col", std::to_string(descriptor.start_col));
  line += ", ";
  append_bare_member(line, "end_line", std::to_string(descriptor.end_line));
  line += ", ";
  append_bare_member(line, "end_col", std::to_string(descriptor.end_col));
  line += " }\n";
  write_line(line);
}

void JsonReporter::discovery_finish(const ListTally& tally) {
  std::string line = "{ \"type\": \"suite\", \"event\": \"completed\", ";
  append_count_member(line, "tests", tally.tests);
  line += ", ";
  append_count_member(line, "benchmarks", tally.benchmarks);
  line += ", ";
  append_count_member(line, "total", tally.tests + tally.benchmarks);
  line += ", ";
  append_count_member(line, "ignored", tally.ignored);
  line += " }\n";
  write_line(line);
}

void JsonReporter::run_start(std::size_t count, std::optional<std::uint64_t> seed) {
  std::string line = "{ \"type\": \"suite\", \"event\": \"started\", ";
  append_count_member(line, "test_count", count);
  if (seed) {
    line += ", ";
    append_bare_member(line, "shuffle_seed", std::to_string(*seed));
  }
  line += " }\n";
  write_line(line);
}

void JsonReporter::scenario_start(const ScenarioDescriptor& descriptor) {
  write_line(test_event_line("started", descriptor.name));
}

void JsonReporter::long_running(const ScenarioDescriptor& descriptor) {
  write_line(test_event_line("timeout", descriptor.name));
}

void JsonReporter::scenario_result(const CompletedScenario& result, const RunTally& tally) {
  const ScenarioOutcome::Kind kind = result.outcome.kind;
  std::string line = "{ \"type\": \"test\", ";
  append_text_member(line, "name", result.descriptor->name);
  line += ", \"event\": \"";
  line += event_word(kind);
  line += '"';
  if (result.exec_time) {
    line += ", ";
    append_bare_member(line, "exec_time", decimal_seconds(*result.exec_time));
  }
  if (!result.output.empty() && (tally.show_output || kind != ScenarioOutcome::Kind::Passed)) {
    line += ", ";
    append_text_member(line, "stdout", platform::decode_utf8_lossy(result.output));
  }
  append_outcome_extra(line, result);
  line += " }\n";
  write_line(line);
}

bool JsonReporter::run_finish(const RunTally& tally) {
  const bool success = tally.failed == 0;
  std::string line = "{ \"type\": \"suite\", \"event\": \"";
  line += success ? "ok" : "failed";
  line += "\", ";
  append_count_member(line, "passed", tally.passed);
  line += ", ";
  append_count_member(line, "failed", tally.failed);
  line += ", ";
  append_count_member(line, "ignored", tally.ignored);
  line += ", ";
  append_count_member(line, "measured", tally.measured);
  line += ", ";
  append_count_member(line, "filtered_out", tally.filtered_out);
  line += ", ";
  append_bare_member(line, "exec_time", decimal_seconds(tally.elapsed));
  line += " }\n";
  write_line(line);
  return success;
}

}  // namespace ssap
