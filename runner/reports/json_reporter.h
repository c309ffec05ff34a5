// The JSON event stream: one object per line on the output channel, each
// line composed whole and written with a single write. Never coloured.
#pragma once

#include "runner/reports/output.h"
#include "runner/reports/reporter.h"

namespace ssap {

class JsonReporter final : public Reporter {
 public:
  explicit JsonReporter(Output& output, const ReportSettings& settings = {})
      : output_(output), show_output_(settings.show_output) {}

  void discovery_start() override;
  void scenario_discovered(const ScenarioDescriptor& descriptor, std::string_view kind_word) override;
  void discovery_finish(const ListTally& tally) override;

  void run_start(std::size_t count, std::optional<std::uint64_t> seed) override;
  void scenario_start(const ScenarioDescriptor& descriptor) override;
  void long_running(const ScenarioDescriptor& descriptor) override;
  void scenario_result(const CompletedScenario& result, const RunTally& tally) override;
  void run_finish(const RunTally& tally) override;

 private:
  void write_line(std::string_view line);

  Output& output_;
  bool show_output_;
};

}  // namespace ssap
