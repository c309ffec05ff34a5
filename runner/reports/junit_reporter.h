// The JUnit XML report: the declaration when the run starts, then the whole
// document on one line, with one line end, when it finishes, each scenario
// under the class name and test name that its kind gives it. Listings in
// this format are printed by the pretty reporter.
#pragma once

#include <string_view>

#include "runner/reports/output.h"
#include "runner/reports/reporter.h"
#include "runner/scenario.h"

namespace ssap {

// Class name of a unit scenario whose name has no "::" path.
inline constexpr std::string_view TOP_LEVEL_CLASS_NAME = "top_level";

struct JunitNames {
  std::string_view class_name;
  std::string_view test_name;
};

// Integration: "integration" and the name. Unit: the name split at its last
// "::". DocExample: the name split at its first " - ", both pieces trimmed
// (no separator: the top-level class and the trimmed name). Unspecified:
// "unknown" and the name.
JunitNames junit_names(const ScenarioDescriptor& descriptor);

class JunitReporter final : public Reporter {
 public:
  explicit JunitReporter(Output& output, const ReportSettings& settings = {})
      : output_(output), show_output_(settings.show_output) {}

  void run_start(std::size_t count, std::optional<std::uint64_t> seed) override;
  // The document lists the tally's results in arrival order.
  void run_finish(const RunTally& tally) override;

 private:
  Output& output_;
  bool show_output_;
};

}  // namespace ssap
