// Runs the parser on an argument list (the program's name is added in
// front) and unpacks the outcome a test expects, failing the test with the
// outcome actually produced otherwise.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "runner/abnormal_end.h"
#include "runner/command_line/command_line.h"

namespace ssap::testing {

using Args = std::vector<std::string>;

inline std::string describe(const CommandLine& outcome) {
  if (std::holds_alternative<HelpRequested>(outcome)) return "the help screen";
  if (const auto* error = std::get_if<CommandLineError>(&outcome)) return "error: " + error->message;
  return "parsed options";
}

inline CommandLine parse(const Args& args) {
  Args full{"prog"};
  full.insert(full.end(), args.begin(), args.end());
  return parse_command_line(full);
}

inline std::string error_of(const Args& args) {
  const CommandLine outcome = parse(args);
  const auto* error = std::get_if<CommandLineError>(&outcome);
  EXPECT_NE(error, nullptr) << "got " << describe(outcome);
  return error != nullptr ? error->message : std::string();
}

// A table of argument lists and the error message each must give.
struct ErrorCase {
  Args args;
  std::string message;
};

inline void expect_errors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(error_of(c.args), c.message);
  }
}

inline ParsedCommandLine parsed_of(const Args& args) {
  CommandLine outcome = parse(args);
  auto* parsed = std::get_if<ParsedCommandLine>(&outcome);
  EXPECT_NE(parsed, nullptr) << "got " << describe(outcome);
  return parsed != nullptr ? std::move(*parsed) : ParsedCommandLine{};
}

inline RunOptions options_of(const Args& args) { return parsed_of(args).options; }

// The message of the fatal stop that parsing must end in.
inline std::string fatal_stop_of(const Args& args) {
  try {
    const CommandLine outcome = parse(args);
    ADD_FAILURE() << "no fatal stop; got " << describe(outcome);
  } catch (const AbnormalEnd& stop) {
    return stop.message();
  }
  return {};
}

}  // namespace ssap::testing
