#include "program/runner_main.h"

#include <memory>
#include <variant>

#include "platform/console.h"
#include "platform/os_error.h"
#include "platform/process_start.h"
#include "platform/stdio.h"
#include "runner/abnormal_end.h"
#include "runner/command_line/command_line.h"
#include "runner/reports/output.h"
#include "runner/reports/reporter.h"
#include "runner/reports/run_report.h"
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

int list(const RunOptions& options, Registry registry) {
  // A listing is never coloured.
  StdoutOutput output(NoColors{});
  const std::unique_ptr<Reporter> reporter = make_listing_reporter(options.format, output);
  try {
    list_scenarios(options, registry, *reporter);
  } catch (const OutputError& error) {
    return output_error(error);
  }
  return 0;
}

int run(const RunOptions& options, Registry registry) {
  const LoopSettings settings = loop_settings(options);

  // The terminal's description is looked up only when colour is to be used:
  // the mechanism serves nothing else.
  const bool colored =
      use_color(options.color, options.no_capture, platform::stdout_is_terminal(), no_color_requested());
  StdoutOutput output(colored ? choose_color_mechanism() : ColorMechanism(NoColors{}));
  const std::unique_ptr<Reporter> reporter =
      make_reporter(options.format, output,
                    {.use_color = colored,
                     .concurrent = settings.worker_count > 1,
                     .show_output = options.show_output,
                     .time_options = options.time_options});
  try {
    RunReport report(*reporter, options);
    run_scenarios(options, registry, [&report](const RunEvent& event) { report.handle(event); }, settings);
    return report.finish() ? 0 : FAILURE_EXIT_STATUS;
  } catch (const OutputError& error) {
    return output_error(error);
  }
}

}  // namespace

int runner_main(const std::vector<std::string>& args, Registry registry, void (*before_run)()) {
  const CommandLine command_line = parse_command_line(args);
  if (const auto* help = std::get_if<HelpRequested>(&command_line)) {
    try {
      platform::write_stdout(help->screen.usage_start);
      platform::write_stdout(help->screen.rest);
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
  if (parsed.options.list_only) return list(parsed.options, registry);
  // What only a run needs, before its first thread starts: help, a listing
  // and a command-line error are spared it. The variable is read while no
  // worker can be changing the environment.
  backtrace_enabled();
  platform::share_one_heap();
  if (before_run != nullptr) before_run();
  return run(parsed.options, registry);
}

}  // namespace ssap
