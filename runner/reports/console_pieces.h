// What the pretty and the terse console formats share: the writer of their
// pieces, and what they print alike (the header of a run, the long-running
// notice, the sections with captured output, the summary line and the
// listing line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/reports/output.h"
#include "runner/reports/tally.h"
#include "runner/scenario.h"

namespace ssap {

// Writes the pieces of a console report. Each piece goes out and is flushed
// at once, so a line (or a terse mark) shows the moment it is made; a
// coloured piece is wrapped in the colour switch when colour is on.
class ConsoleWriter {
 public:
  ConsoleWriter(Output& output, bool use_color) : output_(output), use_color_(use_color) {}

  void plain(std::string_view text);
  void colored(std::string_view text, Color color);

 private:
  Output& output_;
  bool use_color_;
};

// "\nrunning 4 tests\n", with " (shuffle seed: {})" before the line end when
// the order is shuffled.
std::string run_start_text(std::size_t count, std::optional<std::uint64_t> seed);

// "test {name} has been running for over 60 seconds\n".
std::string long_running_text(std::string_view name);

// "{name}: {kind word}\n".
std::string discovered_text(std::string_view name, std::string_view kind_word);

// The results of the run that have one of `kinds`, in arrival order.
std::vector<const CompletedScenario*> results_of(const RunTally& tally,
                                                 std::initializer_list<ScenarioOutcome::Kind> kinds);

// The section titled `title`: the output blocks of the entries that wrote
// something (decoded leniently; a failure's reason follows what the scenario
// wrote), then the sorted names of all entries.
void write_section(ConsoleWriter& writer, std::string_view title,
                   const std::vector<const CompletedScenario*>& entries);

// "\ntest result: ok. 4 passed; ... filtered out; finished in 0.53s\n\n",
// the result word in green (ok) or red (FAILED).
void write_summary(ConsoleWriter& writer, const RunTally& tally);

}  // namespace ssap
