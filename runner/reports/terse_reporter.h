// The terse console format: one mark per scenario ("." passed, "i"
// ignored), 87 to a line followed by the progress " {done}/{total}", a line
// of its own for each failure, then the sections and the summary; for a
// listing, a line per scenario and no count line.
#pragma once

#include <cstddef>

#include "runner/reports/console_pieces.h"
#include "runner/reports/output.h"
#include "runner/reports/reporter.h"

namespace ssap {

class TerseReporter final : public Reporter {
 public:
  explicit TerseReporter(Output& output, const ReportSettings& settings = {})
      : writer_(output, settings.use_color), show_output_(settings.show_output) {}

  void scenario_discovered(const ScenarioDescriptor& descriptor, std::string_view kind_word) override;

  void run_start(std::size_t count, std::optional<std::uint64_t> seed) override;
  void long_running(const ScenarioDescriptor& descriptor) override;
  void scenario_result(const CompletedScenario& result, const RunTally& tally) override;
  void run_finish(const RunTally& tally) override;

 private:
  void write_mark(std::string_view mark, Color color);
  void write_progress();

  ConsoleWriter writer_;
  bool show_output_;
  std::size_t done_count_ = 0;
  std::size_t column_ = 0;
  std::size_t total_ = 0;
};

}  // namespace ssap
