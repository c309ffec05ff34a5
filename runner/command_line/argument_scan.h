// First stage of the command line: reads the arguments after the program's
// name into option occurrences and free arguments, and reports the first
// malformed argument or the first repeated option.
#pragma once

#include <array>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "runner/command_line/command_line.h"
#include "runner/command_line/option_table.h"

namespace ssap {

struct ScannedArguments {
  // One entry per occurrence, indexed like OPTION_TABLE; flags store "".
  std::array<std::vector<std::string>, OPTION_COUNT> occurrences;
  std::vector<std::string> free_arguments;

  bool given(OptionId id) const noexcept { return !occurrences[static_cast<std::size_t>(id)].empty(); }
  // The value of a single-value option, or null when it was not given.
  const std::string* value(OptionId id) const noexcept {
    const auto& values = occurrences[static_cast<std::size_t>(id)];
    return values.empty() ? nullptr : &values.front();
  }
  const std::vector<std::string>& values(OptionId id) const noexcept {
    return occurrences[static_cast<std::size_t>(id)];
  }
};

std::variant<ScannedArguments, CommandLineError> scan_arguments(std::span<const std::string> arguments);

}  // namespace ssap
