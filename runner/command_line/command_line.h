// Turns the argument list into exactly one of: the help screen, an error
// message, or RunOptions. Bad environment values are fatal stops: they throw
// AbnormalEnd (abnormal_end.h) for the entry thread to report.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runner/command_line/help_screen.h"
#include "runner/run_options.h"

namespace ssap {

struct HelpRequested {
  HelpScreen screen;
};

struct CommandLineError {
  std::string message;  // without the "error: " prefix and without line end
};

struct ParsedCommandLine {
  RunOptions options;
  // Written to standard error as it stands (no line end is added).
  std::optional<std::string> warning;
};

using CommandLine = std::variant<HelpRequested, CommandLineError, ParsedCommandLine>;

// `args` holds the program name first, as invoked.
CommandLine parse_command_line(const std::vector<std::string>& args);

}  // namespace ssap
