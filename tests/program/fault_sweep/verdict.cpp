/*
 * Weighs one run against what a clean run under the same tool gives. Standard output and, where
 * the command line writes one, the log are read back as scenario results, and their differences
 * from a clean run are gathered apart from what is bad in itself, such as a leftover process. The
 * exit status then decides what the differences mean: with 0 they are bad, with 101 they are a
 * clean failure if the program's own text names the failed call. A single bad reason outweighs the
 * rest.
 */
#include "tests/program/fault_sweep/verdict.h"

#include <signal.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>

#include "tests/program/fault_sweep/reports.h"

namespace fault_sweep {

namespace {

constexpr std::string_view EMITS = "emits_auto_pick_on_clean_startup";
// In a clean run under the loud tool these fail, so one reported as passed there is bad whatever
// the exit status.
constexpr std::array<std::string_view, 3> REFUSALS = {
    "coexists_with_orrelum_reorientation_on_clear", "rejects_mendrel_wrapper_agent_type",
    "rejects_silently_when_handoff_child"};

constexpr int SUCCESS = 0;
constexpr int FAILURE = 101;

// What a clean run reports: under the loud tool the refusals fail.
bool passes(Tool tool, std::string_view scenario) { return tool == Tool::Reference || scenario == EMITS; }

Summary clean_summary(Tool tool) {
  return tool == Tool::Reference ? Summary{true, 4, 0} : Summary{false, 1, 3};
}

std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
  return joined;
}

// How `view` differs from a clean run's report; nothing when it is the same.
std::vector<std::string> differences(const ReportView& view, Tool tool, bool has_summary) {
  std::vector<std::string> found;
  for (const std::string_view name : {EMITS, REFUSALS[0], REFUSALS[1], REFUSALS[2]}) {
    const auto result = view.passed.find(std::string(name));
    if (result == view.passed.end()) {
      found.push_back(std::string(name) + " missing");
    } else if (result->second != passes(tool, name)) {
      found.push_back(std::string(name) + (result->second ? " passed" : " failed"));
    }
  }
  if (has_summary && !view.summary) found.push_back("no summary");
  // The ok flag is compared too but not printed, so a summary of 4 passed, 0 failed can be listed
  // for its flag alone.
  if (has_summary && view.summary && *view.summary != clean_summary(tool)) {
    found.push_back("summary " + std::to_string(view.summary->passed) + " passed, " +
                    std::to_string(view.summary->failed) + " failed");
  }
  found.insert(found.end(), view.problems.begin(), view.problems.end());
  return found;
}

// A scenario absent from the report counts as not passed, so a report cut short is held only to
// the results it has.
bool reported_passed(const ReportView& view, std::string_view scenario) {
  const auto result = view.passed.find(std::string(scenario));
  return result != view.passed.end() && result->second;
}

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool holds_word(const std::string& text, const std::string& word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    // Both neighbours must lie outside a word: "write" is found in "write(stdout)" but not in
    // "rewrite" or "write_all", where the search goes on from the next character.
    if ((at == 0 || !word_char(text[at - 1])) && (end == text.size() || !word_char(text[end]))) return true;
  }
  return false;
}

// The last line dereferences exit_status, so a record with neither a timeout nor a signal must
// hold one.
std::string ending(const RunRecord& record) {
  if (record.timed_out) return "no exit within the time limit";
  if (record.signal) {
    const char* name = ::sigabbrev_np(*record.signal);
    return "killed by signal " + std::to_string(*record.signal) + (name ? " (SIG" + std::string(name) + ")" : "");
  }
  return "exit status " + std::to_string(*record.exit_status);
}

}  // namespace

bool names_call(const RunRecord& record, std::string_view function) {
  // The header of every failure names the thread it happened on.
  static const std::regex HEADER(R"(thread '[^']*' \(\d+\) failed at )");
  // The headers are cut before lowercasing, and the line breaks keep the last word of one stream
  // from running into the first of the next.
  const std::string text =
      lowercase(std::regex_replace(record.out + "\n" + record.err + "\n" + record.log.value_or(""), HEADER, " "));
  const std::vector<std::string> words = naming_words(function);
  return std::any_of(words.begin(), words.end(), [&](const std::string& word) { return holds_word(text, word); });
}

Judgement judge(const RunRecord& record, const CommandLine& command_line, Tool tool,
                const std::optional<Fault>& fault) {
  const std::string_view function = fault ? std::string_view(fault->function) : std::string_view();
  std::vector<std::string> bad;
  // A status such as 1 leaves this false: ending() then words it, and both exit status branches
  // below are passed over.
  const bool exited = record.exit_status && (*record.exit_status == SUCCESS || *record.exit_status == FAILURE);
  if (!exited) bad.push_back(ending(record));
  if (!record.left_running.empty()) bad.push_back("left running: " + join(record.left_running));
  if (!record.left_in_temp_dir.empty()) bad.push_back("left in TMPDIR: " + join(record.left_in_temp_dir));

  const ReportView report = read_report(command_line.format, record.out);
  std::vector<std::string> missing = differences(report, tool, true);
  std::optional<ReportView> log;
  if (command_line.writes_log) {
    if (record.log) {
      log = read_log(*record.log);
      for (const std::string& difference : differences(*log, tool, false)) missing.push_back("log: " + difference);
    } else {
      missing.push_back("no log file");
    }
  }
  // Kept apart from missing, because a message naming the failed call excuses an incomplete report
  // but not a refusal that passed.
  if (tool == Tool::Loud) {
    for (const std::string_view refusal : REFUSALS) {
      if (reported_passed(report, refusal)) bad.push_back(std::string(refusal) + " passed");
      if (log && reported_passed(*log, refusal)) bad.push_back(std::string(refusal) + " passed in the log");
    }
  }
  // Stays false for status 101 under the loud tool with a complete report: that is how its clean
  // run ends, so it counts as recovered.
  bool cleanly = false;
  if (exited && *record.exit_status == SUCCESS) {
    if (tool == Tool::Loud) {
      bad.push_back("exit 0 under the loud tool");
    } else if (!missing.empty()) {
      bad.push_back("exit 0 with a report unlike a clean run's: " + join(missing));
    }
  } else if (exited && (tool == Tool::Reference || !missing.empty())) {
    // Status 101 where a clean run passes, or with a report unlike a clean
    // run's: only a failure the program reported is clean.
    cleanly = !function.empty() && names_call(record, function);
    // Past this test fault holds a value, since cleanly needs a function name, which only fault
    // supplies.
    if (!cleanly) {
      bad.push_back("exit 101 without a message naming " +
                    std::string(function.empty() ? "a failure" : function) +
                    (missing.empty() ? "" : " (report: " + join(missing) + ")"));
    } else if (must_be_retried(fault->error)) {
      bad.push_back("an interrupted " + std::string(function) + " that was not made again");
    }
  }
  // cleanly may be true here as well, for example when the program named the call but left a home
  // behind; the bad reason wins.
  if (!bad.empty()) return {Verdict::Bad, join(bad)};
  return {cleanly ? Verdict::FailedCleanly : Verdict::Recovered, ""};
}

}  // namespace fault_sweep
