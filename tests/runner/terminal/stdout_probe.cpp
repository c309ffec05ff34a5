// A small program for the tests of StdoutOutput: prints a coloured pretty
// report of one passing scenario on standard output, in ANSI colours, or
// with "chosen" through the colour mechanism chosen from its environment;
// with "flood", keeps printing result lines until a write fails. A failed
// write is reported on standard error as "output error: {description}",
// status 3.
#include <chrono>
#include <string>
#include <string_view>

#include "platform/process_start.h"
#include "platform/stdio.h"
#include "runner/reports/pretty_reporter.h"
#include "runner/reports/run_report.h"
#include "runner/terminal/stdout_output.h"

namespace {

constexpr int OUTPUT_ERROR_STATUS = 3;
// Far more than any pipe buffer holds.
constexpr std::size_t FLOOD_RESULTS = 1'000'000;

void report(std::string_view mode) {
  const bool flood = mode == "flood";
  ssap::StdoutOutput output(mode == "chosen" ? ssap::choose_color_mechanism() : ssap::ansi_colors());
  ssap::PrettyReporter reporter(output, {.use_color = true, .concurrent = true});
  ssap::RunReport run(reporter, ssap::RunOptions{});
  ssap::ScenarioDescriptor descriptor;
  descriptor.name = "probe_scenario";
  const std::size_t count = flood ? FLOOD_RESULTS : 1;
  run.handle(ssap::event::Planned{count, std::nullopt});
  for (std::size_t i = 0; i < count; ++i) {
    ssap::CompletedScenario result;
    result.descriptor = &descriptor;
    run.handle(ssap::event::Finished{std::move(result)});
  }
  run.finish(std::chrono::milliseconds(250));
}

}  // namespace

int main(int argc, char** argv) {
  platform::prepare_process();
  try {
    report(argc > 1 ? argv[1] : "");
  } catch (const ssap::OutputError& error) {
    platform::write_stderr("output error: " + std::string(error.what()) + "\n");
    return OUTPUT_ERROR_STATUS;
  }
  return 0;
}
