// The JUnit XML report: the declaration when the run starts, then the whole
// document on one line, with one line end, when it finishes. Listings in
// this format are printed by the pretty reporter.
#pragma once

#include "runner/reports/output.h"
#include "runner/reports/reporter.h"

namespace ssap {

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
