#include "program/runner_main.h"

#include <chrono>
#include <memory>
#include <variant>

#include "platform/console.h"
#include "platform/os_error.h"
#include "platform/stdio.h"
#include "runner/abnormal_end.h"
#include "runner/capture.h"
#include "runner/command_line/command_line.h"
#include "runner/outcome.h"
#include "runner/reports/json_reporter.h"
#include "runner/reports/junit_reporter.h"
#include "runner/reports/output.h"
#include "runner/reports/pretty_reporter.h"
#include "runner/reports/run_report.h"
#include "runner/reports/terse_reporter.h"
#include "runner/run_loop.h"
#include "runner/terminal/stdout_output.h"

namespace ssap {

namespace {

// The runner's own error lines; standard error refusing them leaves nothing
// else to tell, and the status says it all.
void write_error_line(const std::string& text) {
  try {
    platform::write_stderr(text);
  } catch (const platform::OsError&) {
  }
}

int output_error(const OutputError& error) {
  write_error_line("error: io error when listing tests: " + std::string(error.what()) + "\n");
  return FAILURE_EXIT_STATUS;
}

std::unique_ptr<Reporter> make_reporter(const RunOptions& options, Output& output, bool use_color, bool concurrent) {
  switch (options.format) {
    case ReportFormat::Pretty:
      break;
    case ReportFormat::Terse:
      return std::make_unique<TerseReporter>(output, use_color, concurrent);
    case ReportFormat::Json:
      return std::make_unique<JsonReporter>(output);
    case ReportFormat::Junit:
      // A listing has no JUnit form; it is printed as the pretty one.
      if (options.list_only) break;
      return std::make_unique<JunitReporter>(output);
  }
  return std::make_unique<PrettyReporter>(output, use_color, concurrent, options.time_options);
}

int list(const RunOptions& options, Registry registry) {
  // A listing is never coloured.
  StdoutOutput output(NoColors{});
  const std::unique_ptr<Reporter> reporter = make_reporter(options, output, false, false);
  try {
    list_scenarios(options, registry, *reporter);
  } catch (const OutputError& error) {
    return output_error(error);
  }
  return 0;
}

int run(const RunOptions& options, Registry registry) {
  if (!options.no_capture) install_capture_hooks();
  const LoopSettings settings = loop_settings(options);

  StdoutOutput output(choose_color_mechanism());
  const bool colored = use_color(options.color, options.no_capture, platform::stdout_is_terminal());
  const std::unique_ptr<Reporter> reporter = make_reporter(options, output, colored, settings.worker_count > 1);
  try {
    const std::unique_ptr<LogFile> log_file = open_log_file(options);
    RunTally tally = make_run_tally(options);
    RunReport report(*reporter, tally, log_file.get());
    const auto started = std::chrono::steady_clock::now();
    // Kept until the summary is written: the tally points into it.
    const WorkingList scenarios =
        run_scenarios(options, registry, [&report](const RunEvent& event) { report.handle(event); }, settings);
    tally.elapsed = std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - started);
    return reporter->run_finish(tally) ? 0 : FAILURE_EXIT_STATUS;
  } catch (const OutputError& error) {
    return output_error(error);
  }
}

}  // namespace

int runner_main(const std::vector<std::string>& args, Registry registry) {
  const CommandLine command_line = parse_command_line(args);
  if (const auto* help = std::get_if<HelpRequested>(&command_line)) {
    try {
      platform::write_stdout(help->screen);
    } catch (const platform::OsError& error) {
      fail(std::string("failed printing to stdout: ") + error.what());
    }
    return 0;
  }
  if (const auto* error = std::get_if<CommandLineError>(&command_line)) {
    write_error_line("error: " + error->message + "\n");
    return FAILURE_EXIT_STATUS;
  }
  const auto& parsed = std::get<ParsedCommandLine>(command_line);
  if (parsed.warning) write_error_line(*parsed.warning);
  return parsed.options.list_only ? list(parsed.options, registry) : run(parsed.options, registry);
}

}  // namespace ssap
