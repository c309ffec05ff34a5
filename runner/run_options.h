// The settings of one process, parsed once from the command line and the
// environment (see command_line.h) and read-only afterwards.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner/scenario.h"

namespace ssap {

enum class IgnoredMode { Default, Include, Only };
enum class ColorChoice { Auto, Always, Never };
enum class ReportFormat { Pretty, Terse, Json, Junit };

// Kept in the clock's own unit, so that comparing a measured time with a
// threshold never converts (and overflows) either side.
struct TimeThreshold {
  std::chrono::nanoseconds warn;
  std::chrono::nanoseconds critical;
  friend bool operator==(const TimeThreshold&, const TimeThreshold&) = default;
};

struct TimeOptions {
  bool fail_on_excess = false;
  TimeThreshold unit_threshold{std::chrono::milliseconds(50), std::chrono::milliseconds(100)};
  TimeThreshold integration_threshold{std::chrono::milliseconds(500), std::chrono::milliseconds(1000)};
  TimeThreshold doc_threshold{std::chrono::milliseconds(500), std::chrono::milliseconds(1000)};

  // The pair that applies to a scenario of `kind`; Unspecified has a fixed
  // 60 s warn, 120 s critical pair.
  TimeThreshold threshold_for(ScenarioKind kind) const noexcept {
    switch (kind) {
      case ScenarioKind::Unit: return unit_threshold;
      case ScenarioKind::Integration: return integration_threshold;
      case ScenarioKind::DocExample: return doc_threshold;
      case ScenarioKind::Unspecified: break;
    }
    return {std::chrono::seconds(60), std::chrono::seconds(120)};
  }
  friend bool operator==(const TimeOptions&, const TimeOptions&) = default;
};

struct RunOptions {
  bool list_only = false;
  std::vector<std::string> filters;
  bool exact_match = false;
  std::vector<std::string> skip_patterns;
  IgnoredMode ignored_mode = IgnoredMode::Default;
  bool run_tests = true;
  bool run_benchmarks = false;
  bool force_in_process = false;
  bool exclude_expected_failures = false;
  bool fail_fast = false;
  std::optional<std::string> log_file;
  bool no_capture = false;
  bool show_output = false;
  ColorChoice color = ColorChoice::Auto;
  ReportFormat format = ReportFormat::Pretty;
  bool shuffle = false;
  std::optional<std::uint64_t> shuffle_seed;
  std::optional<std::size_t> worker_count;
  std::optional<TimeOptions> time_options;
  friend bool operator==(const RunOptions&, const RunOptions&) = default;
};

}  // namespace ssap
