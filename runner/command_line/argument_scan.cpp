/*
 * Sorts the arguments in one left-to-right pass into option occurrences and free arguments, then
 * looks for options given too often. Scanner::run classifies each argument and passes those with
 * dashes to long_option or short_group, which look the name up and leave the storing to record.
 * They share next_, the index of the first unread argument: run steps it past the current one
 * before dispatching, so that record can take the following one as a value. A malformed argument
 * ends the pass at once, so a repeat is reported only when the pass met none.
 */
#include "runner/command_line/argument_scan.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace ssap {

namespace {

// Every argument after it is a filter. Its length is known while compiling,
// so a comparison never measures the literal at run time.
constexpr std::string_view END_OF_OPTIONS = "--";

// The empty-name test matters for input such as "--=x", whose name is empty: without it that name
// would match a row that has no long name.
std::optional<OptionId> find_long(std::string_view name) {
  for (const OptionSpec& option : OPTION_TABLE) {
    if (!option.long_name.empty() && option.long_name == name) return option.id;
  }
  return std::nullopt;
}

std::optional<OptionId> find_short(std::string_view letter) {
  if (letter.size() != 1) return std::nullopt;
  for (const OptionSpec& option : OPTION_TABLE) {
    if (option.short_name != '\0' && option.short_name == letter.front()) return option.id;
  }
  return std::nullopt;
}

// Bytes of the character starting at `text[pos]`, so that a message names a
// whole non-ASCII letter; a byte that cannot start a character stands alone.
std::size_t character_length(std::string_view text, std::size_t pos) {
  // For "é", bytes C3 A9, the lead gives 2 and the loop accepts A9, so the result is 2. A sequence
  // cut short ends at the first byte that does not continue it. The result is at least 1, which
  // keeps short_group moving forward.
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead <= 0xF7) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = lead <= 0xEF ? 3 : 1;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  std::size_t end = pos + 1;
  while (end < text.size() && end < pos + length &&
         (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    ++end;
  }
  return end - pos;
}

CommandLineError error(std::string_view before, std::string_view name, std::string_view after) {
  std::string message(before);
  message += name;
  message += after;
  return {std::move(message)};
}

class Scanner {
 public:
  explicit Scanner(std::span<const std::string> arguments) : arguments_(arguments) {}

  std::variant<ScannedArguments, CommandLineError> run() {
    for (next_ = 0; next_ < arguments_.size();) {
      const std::string& argument = arguments_[next_++];
      std::optional<CommandLineError> failure;
      // An empty argument and a lone "-" are free arguments; the length test also guarantees that
      // argument[1] exists further down.
      if (argument.size() < 2 || argument.front() != '-') {
        result_.free_arguments.push_back(argument);
      } else if (argument == END_OF_OPTIONS) {
        result_.free_arguments.insert(result_.free_arguments.end(),
                                      arguments_.begin() + static_cast<std::ptrdiff_t>(next_),
                                      arguments_.end());
        break;
      } else if (argument[1] == '-') {
        failure = long_option(std::string_view(argument).substr(2));
      } else {
        failure = short_group(std::string_view(argument).substr(1));
      }
      if (failure) return *std::move(failure);
    }
    for (const OptionSpec& option : OPTION_TABLE) {
      // A flag stores an empty string per occurrence, so repeated flags are counted too. With
      // several repeated options, the first in table order is named, not the first typed.
      if (option.value != OptionValue::Repeatable && result_.values(option.id).size() > 1) {
        return error("Option '", option.display_name(), "' given more than once");
      }
    }
    return std::move(result_);
  }

 private:
  std::optional<CommandLineError> long_option(std::string_view body) {
    const std::size_t equals = body.find('=');
    // Only the first '=' splits: "--name=a=b" gives the value "a=b". "--name=" attaches an empty
    // value, which is not the same as none: record then leaves the next argument alone.
    const std::string_view name = body.substr(0, equals);
    std::optional<std::string_view> attached;
    if (equals != std::string_view::npos) attached = body.substr(equals + 1);
    const std::optional<OptionId> id = find_long(name);
    if (!id) return error("Unrecognized option: '", name, "'");
    return record(*id, name, attached);
  }

  // One option per character; an option that takes a value takes the rest
  // of the group when anything follows it.
  std::optional<CommandLineError> short_group(std::string_view group) {
    std::size_t pos = 0;
    while (pos < group.size()) {
      const std::string_view letter = group.substr(pos, character_length(group, pos));
      pos += letter.size();
      const std::optional<OptionId> id = find_short(letter);
      if (!id) return error("Unrecognized option: '", letter, "'");
      if (option_spec(*id).value != OptionValue::None && pos < group.size()) {
        return record(*id, letter, group.substr(pos));
      }
      if (auto failure = record(*id, letter, std::nullopt)) return failure;
    }
    return std::nullopt;
  }

  std::optional<CommandLineError> record(OptionId id, std::string_view typed,
                                         std::optional<std::string_view> attached) {
    auto& values = result_.occurrences[static_cast<std::size_t>(id)];
    if (option_spec(id).value == OptionValue::None) {
      if (attached) return error("Option '", typed, "' does not take an argument");
      values.emplace_back();
    } else if (attached) {
      values.emplace_back(*attached);
    } else if (next_ < arguments_.size()) {
      // The next argument is taken whatever it looks like, even "--" or one that starts with a
      // dash.
      values.push_back(arguments_[next_++]);
    } else {
      return error("Argument to option '", typed, "' missing");
    }
    return std::nullopt;
  }

  std::span<const std::string> arguments_;
  std::size_t next_ = 0;
  ScannedArguments result_;
};

}  // namespace

std::variant<ScannedArguments, CommandLineError> scan_arguments(std::span<const std::string> arguments) {
  return Scanner(arguments).run();
}

}  // namespace ssap
