/*
 * Builds the text that console reports share and sends it through a ConsoleWriter, which flushes
 * after each piece. The text builders only return strings, while write_section and write_summary
 * write. results_of picks entries out of a tally and write_section prints such a selection, so the
 * tally has to stay alive and its results unmoved in between.
 */
#include "runner/reports/console_pieces.h"

#include <algorithm>

#include "platform/utf8.h"
#include "runner/outcome.h"
#include "runner/reports/decimal_seconds.h"
#include "runner/run_loop.h"

namespace ssap {

void ConsoleWriter::plain(std::string_view text) {
  output_.write(text);
  output_.flush();
}

void ConsoleWriter::colored(std::string_view text, Color color) {
  if (!use_color_) {
    plain(text);
    return;
  }
  output_.set_color(color);
  output_.write(text);
  // The reset comes before the flush, so that the colour does not carry over to whatever is
  // written next.
  output_.reset_color();
  output_.flush();
}

std::string run_start_text(std::size_t count, std::optional<std::uint64_t> seed) {
  std::string text = "\nrunning " + std::to_string(count) + (count == 1 ? " test" : " tests");
  // Tests whether a seed is present, not its value, so a seed of 0 is printed too.
  if (seed) text += " (shuffle seed: " + std::to_string(*seed) + ")";
  return text + "\n";
}

std::string long_running_text(std::string_view name) {
  return "test " + std::string(name) + " has been running for over " + std::to_string(LONG_RUNNING_SECONDS) +
         " seconds\n";
}

std::string discovered_text(std::string_view name, std::string_view kind_word) {
  return std::string(name) + ": " + std::string(kind_word) + "\n";
}

std::vector<const CompletedScenario*> results_of(const RunTally& tally,
                                                 std::initializer_list<ScenarioOutcome::Kind> kinds) {
  std::vector<const CompletedScenario*> chosen;
  for (const CompletedScenario& result : tally.results) {
    // Points into tally.results; adding to or clearing that container can leave the pointer
    // dangling.
    if (std::find(kinds.begin(), kinds.end(), result.outcome.kind) != kinds.end()) chosen.push_back(&result);
  }
  return chosen;
}

void write_section(ConsoleWriter& writer, std::string_view title,
                   const std::vector<const CompletedScenario*>& entries) {
  const std::string heading = "\n" + std::string(title) + ":\n";
  writer.plain(heading);

  std::string blocks;
  std::vector<std::string_view> names;
  names.reserve(entries.size());
  for (const CompletedScenario* entry : entries) {
    names.push_back(entry->descriptor->name);
    std::string output = entry->output;
    // The reason goes into a copy of the output, so the result stays as it was and a scenario that
    // wrote nothing still gets a block.
    if (entry->outcome.kind == ScenarioOutcome::Kind::FailedWithReason) output += "note: " + entry->outcome.reason;
    if (output.empty()) continue;
    blocks += "---- " + std::string(entry->descriptor->name) + " stdout ----\n";
    blocks += platform::decode_utf8_lossy(output);
    blocks += '\n';
  }
  // Without blocks the two headings follow each other directly.
  if (!blocks.empty()) {
    writer.plain("\n");
    writer.plain(blocks);
  }

  writer.plain(heading);
  // Sorts only the name list; the blocks above keep the order of `entries`.
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string_view name : names) list += "    " + std::string(name) + "\n";
  if (!list.empty()) writer.plain(list);
}

void write_summary(ConsoleWriter& writer, const RunTally& tally) {
  writer.plain("\ntest result: ");
  if (run_succeeded(tally)) {
    writer.colored("ok", Color::Green);
  } else {
    writer.colored("FAILED", Color::Red);
  }
  writer.plain(". " + std::to_string(tally.passed) + " passed; " + std::to_string(tally.failed) + " failed; " +
               std::to_string(tally.ignored) + " ignored; " + std::to_string(tally.measured) + " measured; " +
               std::to_string(tally.filtered_out) + " filtered out; finished in " +
               fixed_seconds(tally.elapsed, 2) + "s\n\n");
}

}  // namespace ssap
