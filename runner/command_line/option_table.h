// Every option the runner accepts, in the order the help screen lists them.
// Scanning, the repetition check and the help screen all walk this table;
// row i is the option with id i, which the table's definition checks at
// compile time.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace ssap {

enum class OptionId : std::size_t {
  IncludeIgnored,
  Ignored,
  ForceRunInProcess,
  ExcludeShouldPanic,
  Test,
  Bench,
  List,
  FailFast,
  Help,
  Logfile,
  NoCapture,
  TestThreads,
  Skip,
  Quiet,
  Exact,
  Color,
  Format,
  ShowOutput,
  Unstable,
  ReportTime,
  EnsureTime,
  Shuffle,
  ShuffleSeed,
  NoCaptureAlias,  // same effect as NoCapture, kept off the help screen
};

inline constexpr std::size_t OPTION_COUNT = static_cast<std::size_t>(OptionId::NoCaptureAlias) + 1;

enum class OptionValue { None, Single, Repeatable };

struct OptionSpec {
  OptionId id;                      // the row's own index in OPTION_TABLE
  char short_name = '\0';           // '\0' when the option has no short form
  std::string_view long_name;       // empty when it has no long form
  std::string_view hint;            // the value's placeholder on the help screen
  OptionValue value = OptionValue::None;
  bool listed = true;               // shown on the help screen
  std::string_view description;

  // The long name, or the short letter for an option without one.
  constexpr std::string_view display_name() const noexcept {
    return long_name.empty() ? std::string_view(&short_name, 1) : long_name;
  }
};

extern const std::array<OptionSpec, OPTION_COUNT> OPTION_TABLE;

inline const OptionSpec& option_spec(OptionId id) noexcept {
  return OPTION_TABLE[static_cast<std::size_t>(id)];
}

}  // namespace ssap
