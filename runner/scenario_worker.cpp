#include "runner/scenario_worker.h"

#include <memory>
#include <optional>
#include <string>

#include "runner/capture.h"
#include "runner/abnormal_end.h"
#include "runner/judgement.h"
#include "runner/scenario_clock.h"

namespace ssap {

CompletedScenario run_scenario_body(std::size_t run_index, const ScenarioDescriptor& descriptor, bool no_capture,
                                    const std::optional<TimeOptions>& time_options) {
  const auto capture = no_capture ? nullptr : std::make_shared<CaptureBuffer>();

  std::optional<ScenarioClock> clock;
  if (time_options) clock.emplace();

  // A failure text that the entry returns counts as an abnormal end with that
  // message; it gets no abnormal-end message of its own.
  std::optional<std::string> returned_failure;
  // Failures without a place of their own are placed at the scenario's name.
  const std::string source_path(descriptor.source_path);
  const SourceLocation scenario_place{source_path.c_str(), static_cast<std::uint32_t>(descriptor.start_line),
                                      static_cast<std::uint32_t>(descriptor.start_col)};
  BodyEnd end = [&] {
    const CaptureScope scope(capture);
    return run_guarded([&] { returned_failure = descriptor.entry(); }, scenario_place);
  }();
  if (!end.is_abnormal() && returned_failure) end = {BodyEnd::Kind::Failed, std::move(*returned_failure)};

  std::optional<Duration> exec_time;
  if (clock) exec_time = clock->elapsed();

  ScenarioOutcome outcome =
      apply_time_limit(judge_end(descriptor, end), descriptor.kind, exec_time, time_options);
  return CompletedScenario{run_index, &descriptor, std::move(outcome), exec_time,
                           capture ? capture->contents() : std::string()};
}

}  // namespace ssap
