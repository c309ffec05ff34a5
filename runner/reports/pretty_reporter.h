// The pretty console format: a line per scenario ("test {name} ... ok"),
// execution times when asked for, the sections and the summary; for a
// listing, a line per scenario and the count line.
#pragma once

#include <optional>

#include "runner/reports/console_pieces.h"
#include "runner/reports/output.h"
#include "runner/reports/reporter.h"

namespace ssap {

class PrettyReporter final : public Reporter {
 public:
  explicit PrettyReporter(Output& output, const ReportSettings& settings = {})
      : writer_(output, settings.use_color), settings_(settings) {}

  void scenario_discovered(const ScenarioDescriptor& descriptor, std::string_view kind_word) override;
  void discovery_finish(const ListTally& tally) override;

  void run_start(std::size_t count, std::optional<std::uint64_t> seed) override;
  void scenario_start(const ScenarioDescriptor& descriptor) override;
  void long_running(const ScenarioDescriptor& descriptor) override;
  void scenario_result(const CompletedScenario& result, const RunTally& tally) override;
  void run_finish(const RunTally& tally) override;

 private:
  void write_name_part(const ScenarioDescriptor& descriptor);
  void write_result_word(const CompletedScenario& result);
  void write_exec_time(const CompletedScenario& result);

  ConsoleWriter writer_;
  ReportSettings settings_;
};

}  // namespace ssap
